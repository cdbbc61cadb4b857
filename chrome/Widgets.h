#pragma once
#include <functional>
#include <string>

#include "engine/Color.h"
#include "engine/InputField.h"
#include "engine/Text.h"
#include "engine/Vec2.h"

namespace engine {
class Node;
}

// The builders every screen's layout uses, so a layout reads as a list of places and all screens share
// one look: pictures from Pictures, colours from Palette, sizes from TypeScale.
class Widgets {
public:
    using Node = engine::Node;
    using Vec2 = engine::Vec2;
    using Align = engine::Text::Align;

    // A full-canvas felt backdrop.
    static Node& backdrop(Node& parent, const std::string& name);
    // A rounded panel; `picture` picks its shape (Pictures::panel, raised, inset, bar, ...).
    static Node& panel(Node& parent, const std::string& name, Vec2 position, Vec2 size, engine::Color tint,
                       const char* picture);
    // A picture without text, e.g. a badge.
    static Node& icon(Node& parent, const std::string& name, Vec2 position, Vec2 size, const std::string& picture,
                      engine::Color tint);
    // A text; its ink is light on a dark picture behind it and dark on a light one.
    static Node& label(Node& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size,
                       int fontSize);
    static Node& label(Node& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size,
                       int fontSize, engine::Color ink, Align align = Align::Center);
    static Node& button(Node& parent, const std::string& name, const std::string& caption, Vec2 position, Vec2 size,
                        std::function<void()> onClick, engine::Color tint);
    // A quiet button for links and back arrows: a translucent capsule.
    static Node& linkButton(Node& parent, const std::string& name, const std::string& caption, Vec2 position, Vec2 size,
                            std::function<void()> onClick);
    static Node& input(Node& parent, const std::string& name, const std::string& placeholder, Vec2 position,
                       engine::InputField::Content content, Vec2 size = {480, 56});
    static Node& spinner(Node& parent, const std::string& name, Vec2 position, float size = 64);
    // The app's name drawn as a word-mark: a fan of cards over the name in gold on a ribbon.
    static Node& wordmark(Node& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size,
                          int fontSize);

    // Whether a colour reads as dark, so light ink goes on it.
    static bool isDark(engine::Color c);
};
