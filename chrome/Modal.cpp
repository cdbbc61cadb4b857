/*
 * Builds pop-ups from Widgets with fixed child names, so code can find "Box" and "Title" by path.
 * Callers get the card to fill and reach the dim layer through its parent, which is the node to
 * show or hide.
 */
#include "chrome/Modal.h"

#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"

using engine::Node;

Node& Modal::build(Node& parent, const std::string& name, Vec2 boxPosition, Vec2 boxSize) {
    Node& dim = Widgets::panel(parent, name, {0, 0}, {1280, 720}, Palette::scrim, Pictures::dim);
    dim.touchable = true;  // the dim layer swallows taps meant for the screen below
    Node& box = card(dim, "Box", boxPosition, boxSize);
    // Hiding the dim layer hides the card with it, and whatever callers add to the card later.
    dim.setActive(false);
    return box;
}

Node& Modal::card(Node& parent, const std::string& name, Vec2 position, Vec2 size) {
    return Widgets::panel(parent, name, position, size, Palette::cream, Pictures::raised);
}

Node& Modal::title(Node& card, const std::string& text, Vec2 position, Vec2 size) {
    Node& node = Widgets::label(card, "Title", text, position, size, TypeScale::heading, Palette::ink);
    node.text()->bold = true;
    return node;
}

Node& Modal::message(Node& card, const std::string& name, const std::string& text, Vec2 position, Vec2 size,
                     int fontSize) {
    return Widgets::label(card, name, text, position, size, fontSize, Palette::inkSoft);
}
