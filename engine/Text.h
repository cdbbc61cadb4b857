#pragma once
#include <string>

#include "engine/Color.h"

namespace engine {

// A text facet of a node. With bestFit the renderer shrinks the font until the text fits the rectangle.
struct Text {
    enum class Align { Left, Center, Right };

    std::string text;
    Color color{0.1f, 0.1f, 0.1f, 1};
    int fontSize = 24;
    bool bestFit = false;
    bool bold = false;
    Align alignment = Align::Center;
    // A drop shadow drawn just below the text; fully transparent draws none.
    Color shadow{0, 0, 0, 0};
};

}  // namespace engine
