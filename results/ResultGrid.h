#pragma once
#include <array>
#include <string>

#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

// One column of the score board: a title over six lines, one per player.
class ResultGrid : public engine::Component {
public:
    static constexpr int kLines = 6;
    std::array<engine::Node*, kLines> cell{};
    engine::Node* title = nullptr;

    void setTitle(const std::string& text);
    // Shows the line with the text in black.
    void showLine(int line, const std::string& text);
    void hideLine(int line);
    void hideAll();
    void clearAll();

    static constexpr float kTitleHeight = 44;
    static constexpr float kLineHeight = 50;
    // The column's widgets, `width` wide.
    static ResultGrid& build(engine::Node& column, float width);
};

}  // namespace Pellora
