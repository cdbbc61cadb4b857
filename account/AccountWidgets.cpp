/*
 * Builds the basic widgets as children of a given node. Each builder adds a named child, places
 * and sizes it, attaches its picture, text, button or input field, and returns the node so the
 * caller can adjust it further. Labels alone work out their colour, from what lies behind them.
 */
#include "account/AccountWidgets.h"

#include "engine/Node.h"

using engine::Color;
using engine::Node;
using engine::Vec2;

Node& AccountWidgets::panel(Node& parent, const std::string& name, Vec2 position, Vec2 size, unsigned rgb) {
    Node& node = parent.addChild(name);
    node.position = position;
    node.size = size;
    node.addImage().tint = Color::rgb(rgb);
    return node;
}

namespace {

// Labels take a light colour on a dark panel and a dark one on a light panel: the nearest picture
// behind them decides.
Color textColourOn(const Node& parent) {
    // The search starts at the parent itself and climbs to the root; nodes without a picture show
    // what is behind them and are passed over.
    for (const Node* n = &parent; n; n = n->parent()) {
        if (!n->image()) continue;
        const Color& c = n->image()->tint;
        // Green weighs most because the eye is most sensitive to it. The button green 0x2e7d32
        // gives about 0.2126 * 0.18 + 0.7152 * 0.49 + 0.0722 * 0.20 = 0.40, below 0.5, so a label
        // on it would be white.
        const float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
        return luminance < 0.5f ? Color{1, 1, 1, 1} : Color{0.1f, 0.1f, 0.1f, 1};
    }
    // No picture up to the root: dark text is the default.
    return Color{0.1f, 0.1f, 0.1f, 1};
}

}  // namespace

Node& AccountWidgets::label(Node& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size,
                            int fontSize) {
    Node& node = parent.addChild(name);
    node.position = position;
    node.size = size;
    auto& facet = node.addText(text);
    // Chosen once, at build time: the parent's picture must be in place already, and a later
    // change of tint does not recolour the label.
    facet.color = textColourOn(parent);
    facet.fontSize = fontSize;
    facet.bestFit = true;
    return node;
}

Node& AccountWidgets::button(Node& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size,
                             std::function<void()> onClick) {
    Node& node = parent.addChild(name);
    node.position = position;
    node.size = size;
    node.addImage().tint = Color::rgb(0x2e7d32);
    node.addText(text).color = Color{1, 1, 1, 1};
    node.addButton().onClick.add(std::move(onClick));
    return node;
}

Node& AccountWidgets::input(Node& parent, const std::string& name, const std::string& placeholder, Vec2 position,
                            engine::InputField::Content content) {
    Node& node = parent.addChild(name);
    node.position = position;
    node.size = {480, 56};
    node.addImage().tint = Color::rgb(0xffffff);
    auto& field = node.addInputField();
    field.placeholder = placeholder;
    field.content = content;
    return node;
}

Node& AccountWidgets::spinner(Node& parent, const std::string& name, Vec2 position) {
    Node& node = parent.addChild(name);
    node.position = position;
    node.size = {64, 64};
    node.addImage("ui/spinner");
    return node;
}
