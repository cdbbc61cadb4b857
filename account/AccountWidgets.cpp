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

Node& AccountWidgets::label(Node& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size,
                            int fontSize) {
    Node& node = parent.addChild(name);
    node.position = position;
    node.size = size;
    auto& facet = node.addText(text);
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
