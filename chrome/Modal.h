#pragma once
#include <string>

#include "engine/Vec2.h"

namespace engine {
class Node;
}

// The dim-and-card pattern of every pop-up: a full-canvas dim layer named `name` that swallows taps
// meant for the screen below, holding a raised cream card "Box". Built hidden; showing the dim layer
// shows the pop-up. The front end draws dim layers over everything else (the connection pill too).
class Modal {
public:
    using Node = engine::Node;
    using Vec2 = engine::Vec2;

    // Returns the card; the dim layer is its parent.
    static Node& build(Node& parent, const std::string& name, Vec2 boxPosition, Vec2 boxSize);
    // A card without a dim layer (a panel laid over part of a screen).
    static Node& card(Node& parent, const std::string& name, Vec2 position, Vec2 size);
    // The card's heading and paragraph, as every pop-up places them.
    static Node& title(Node& card, const std::string& text, Vec2 position, Vec2 size);
    static Node& message(Node& card, const std::string& name, const std::string& text, Vec2 position, Vec2 size,
                         int fontSize);
};
