/*
 * Declares static builders that each add one named widget under a parent node and return it for
 * further changes.
 */
#pragma once
#include <functional>
#include <string>

#include "engine/InputField.h"
#include "engine/Vec2.h"

namespace engine {
class Node;
}

// Small builders for the account screens' widgets, so the layouts read as a list of places.
class AccountWidgets {
public:
    static engine::Node& panel(engine::Node& parent, const std::string& name, engine::Vec2 position,
                               engine::Vec2 size, unsigned rgb);
    // Takes no colour: it follows the nearest picture behind the label.
    static engine::Node& label(engine::Node& parent, const std::string& name, const std::string& text,
                               engine::Vec2 position, engine::Vec2 size, int fontSize = 24);
    // onClick is kept by the button, so whatever it captures by reference must live as long as the
    // button can be clicked.
    static engine::Node& button(engine::Node& parent, const std::string& name, const std::string& text,
                                engine::Vec2 position, engine::Vec2 size, std::function<void()> onClick);
    // Takes no size: the field is 480 by 56.
    static engine::Node& input(engine::Node& parent, const std::string& name, const std::string& placeholder,
                               engine::Vec2 position, engine::InputField::Content content);
    static engine::Node& spinner(engine::Node& parent, const std::string& name, engine::Vec2 position);
};
