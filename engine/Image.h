#pragma once
#include <string>

#include "engine/Color.h"

namespace engine {

// A picture facet: the picture is named by resource, e.g. "cards/12"; an empty name draws a plain
// rectangle in the tint.
struct Image {
    std::string sprite;
    Color tint{1, 1, 1, 1};
};

}  // namespace engine
