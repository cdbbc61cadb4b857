/*
 * Builds the wallet cards' shared pieces from the general widgets, fixing their colours, type
 * sizes and pictures in one place. Each function adds its node under the given parent and returns
 * it for the caller to wire. Faces need an order of calls: first the section, then its faces, then
 * raiseHeading() to bring the heading back on top.
 */
#include "wallet/WalletCardKit.h"

#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"

using engine::Color;
using engine::Node;
using Align = Widgets::Align;

Node& WalletCardKit::link(Node& card, const std::string& name, const std::string& caption, Vec2 position, Vec2 size,
                          std::function<void()> onClick) {
    Node& node = Widgets::linkButton(card, name, caption, position, size, std::move(onClick));
    // Dark ink reads on the cream card; the capsule is only a hint of a shade.
    node.image()->tint = Color{0, 0, 0, 0.07f};
    node.text()->color = Palette::secondary;
    // Zero alpha switches the text shadow off.
    node.text()->shadow = Color{0, 0, 0, 0};
    return node;
}

Node& WalletCardKit::close(Node& card, Vec2 position, std::function<void()> onClick) {
    // The node's name and its 52 by 52 size are fixed here; the caller chooses the place and the
    // action.
    return Widgets::button(card, "CloseBtn", "\u00d7", position, {52, 52}, std::move(onClick), Palette::secondary);
}

Node& WalletCardKit::heading(Node& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size) {
    Node& node = Widgets::label(parent, name, text, position, size, TypeScale::lead, Palette::ink, Align::Left);
    node.text()->bold = true;
    return node;
}

Node& WalletCardKit::caption(Node& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size) {
    return Widgets::label(parent, name, text, position, size, TypeScale::caption, Palette::inkSoft, Align::Left);
}

Node& WalletCardKit::section(Node& card, const std::string& name, Vec2 position, Vec2 size) {
    return Widgets::panel(card, name, position, size, Palette::field, Pictures::panel);
}

Node& WalletCardKit::face(Node& section, const std::string& name, Vec2 position, Vec2 size) {
    Node& node = section.addChild(name);
    node.position = position;
    node.size = size;
    // The section's own picture again, over all of it: the face hides the faces under it and looks like the
    // section itself. The section's heading is brought back over it with raiseHeading().
    Node& cover = node.addChild("Cover");
    // The negative offset cancels the face's own: a face at (20, 60) puts its cover at (-20, -60),
    // back on the section's origin, whatever the size of the face.
    cover.position = {-position.x, -position.y};
    cover.size = section.size;
    // The size, sprite and tint are copied at this moment, so the section must have its final look
    // before the face is made. A section without a picture gives a plain cover in the field
    // colour.
    const engine::Image* picture = section.image();
    engine::Image& image = cover.addImage(picture ? picture->sprite : std::string());
    image.tint = picture ? picture->tint : Palette::field;
    return node;
}

void WalletCardKit::raiseHeading(Node& section, std::initializer_list<const char*> names) {
    // Each node found moves to the end of the siblings, so later names end up above earlier ones,
    // and a name the section lacks is skipped. A face added afterwards would cover the headings
    // again.
    for (const char* name : names)
        if (Node* heading = section.child(name)) heading->setAsLastSibling();
}

Node& WalletCardKit::field(Node& parent, const std::string& name, const std::string& label,
                           const std::string& placeholder, Vec2 position, float width,
                           engine::InputField::Content content) {
    // The caption gets the field's name plus "Label", so a field "Pan" has its caption in
    // "PanLabel". The input starts 26 below the caption's position: 100 for the caption gives 126
    // for the input.
    caption(parent, name + "Label", label, position, {width, 24});
    return Widgets::input(parent, name, placeholder, {position.x, position.y + 26}, content, {width, 52});
}

Node& WalletCardKit::verified(Node& parent, const std::string& name, Vec2 position, const std::string& text) {
    Node& pill = Widgets::panel(parent, name, position, {150, 36}, Palette::groupPure, Pictures::pill);
    // The mark's text is a child of the pill named "Text", and the pill is what the caller gets
    // back.
    Widgets::label(pill, "Text", "\u2713 " + text, {0, 0}, {150, 36}, TypeScale::caption, Palette::onDark)
        .text()
        ->bold = true;
    return pill;
}

Node& WalletCardKit::badge(Node& parent, const std::string& name, const std::string& text, Vec2 position, float size) {
    // The dot is the parent of its number and both have the same size, so one size argument scales
    // the badge, though the type size stays the same.
    Node& dot = Widgets::icon(parent, name, position, {size, size}, Pictures::dot, Palette::primary);
    Widgets::label(dot, "Text", text, {0, 0}, {size, size}, TypeScale::body, Palette::onDark).text()->bold = true;
    return dot;
}
