#pragma once
#include <functional>
#include <string>

#include "engine/InputField.h"
#include "engine/Vec2.h"

namespace engine {
class Node;
}

// The pieces every account form is made of, so the recovery, verification and profile panels read
// alike: a modal card with its heading and a line under it, labelled inputs, and the row of buttons
// at the foot of the card.
class FormCard {
public:
    using Node = engine::Node;
    using Vec2 = engine::Vec2;

    // A hidden modal named `name` (the dim layer, returned) whose card "Box" has the heading.
    static Node& build(Node& parent, const std::string& name, Vec2 boxPosition, Vec2 boxSize, const std::string& title);
    static Node& box(Node& modal);
    // A paragraph under the heading, in soft ink.
    static Node& line(Node& card, const std::string& name, const std::string& text, float y, float height = 60);
    // A caption over an input, and the input, across the card with a margin.
    static Node& field(Node& card, const std::string& name, const std::string& caption, const std::string& placeholder,
                       float y, engine::InputField::Content content, float width = 0);
    // The main action and the way out at the foot of the card, side by side and centred.
    static Node& actions(Node& card, const std::string& mainName, const std::string& mainCaption,
                         std::function<void()> main, const std::string& closeCaption, std::function<void()> close);
    // A small caption in soft ink, upper case as the form labels read.
    static Node& caption(Node& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size);

    static constexpr float kMargin = 48;
    static constexpr float kFieldHeight = 56;
};
