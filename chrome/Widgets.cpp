/*
 * Each builder places a named child under the parent, gives it a picture, text, button or input
 * field, and returns it for further setup. Positions are relative to the parent. Colours are
 * settled once, while building: a label without an explicit ink looks at the pictures behind it at
 * that moment, so a parent needs its picture and tint before its labels are added.
 */
#include "chrome/Widgets.h"

#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "engine/Node.h"

using engine::Color;
using engine::Node;
using engine::Text;
using engine::Vec2;

namespace {

Node& place(Node& parent, const std::string& name, Vec2 position, Vec2 size) {
    Node& node = parent.addChild(name);
    node.position = position;
    node.size = size;
    return node;
}

// The nearest picture behind a node decides whether its text is light or dark.
bool onDarkGround(const Node& parent) {
    // The search starts at the parent itself and stops at the first picture, whatever its alpha.
    // With no picture up to the root the ground counts as light, giving dark ink.
    for (const Node* n = &parent; n; n = n->parent())
        if (n->image()) return Widgets::isDark(n->image()->tint);
    return false;
}

Text& styledText(Node& node, const std::string& value, int fontSize, Color ink) {
    Text& text = node.addText(value);
    text.fontSize = fontSize;
    text.color = ink;
    text.bestFit = true;
    // Light ink sits on the felt and the bars: a soft drop keeps it crisp there.
    if (!Widgets::isDark(ink)) text.shadow = Palette::textShadow;
    return text;
}

// The four aces of the word-mark's fan, by face code: spades, hearts, clubs, diamonds.
constexpr int kFanFaces[] = {40, 14, 27, 1};

}  // namespace

// Green weighs most and blue least; exactly 0.5 counts as light. Palette::felt comes to about
// 0.44, so it is dark and gets white text.
bool Widgets::isDark(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b < 0.5f; }

Node& Widgets::backdrop(Node& parent, const std::string& name) {
    return panel(parent, name, {0, 0}, {1280, 720}, Palette::felt, Pictures::felt);
}

Node& Widgets::panel(Node& parent, const std::string& name, Vec2 position, Vec2 size, Color tint, const char* picture) {
    Node& node = place(parent, name, position, size);
    node.addImage(picture).tint = tint;
    return node;
}

Node& Widgets::icon(Node& parent, const std::string& name, Vec2 position, Vec2 size, const std::string& picture,
                    Color tint) {
    Node& node = place(parent, name, position, size);
    node.addImage(picture).tint = tint;
    return node;
}

Node& Widgets::label(Node& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size,
                     int fontSize) {
    return label(parent, name, text, position, size, fontSize, onDarkGround(parent) ? Palette::onDark : Palette::ink);
}

Node& Widgets::label(Node& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size,
                     int fontSize, Color ink, Align align) {
    Node& node = place(parent, name, position, size);
    styledText(node, text, fontSize, ink).alignment = align;
    return node;
}

Node& Widgets::button(Node& parent, const std::string& name, const std::string& caption, Vec2 position, Vec2 size,
                      std::function<void()> onClick, Color tint) {
    Node& node = place(parent, name, position, size);
    node.addImage(Pictures::button).tint = tint;
    // Captions are white on the chip colours and dark only on a near-white button (the tick box).
    const float luminance = 0.2126f * tint.r + 0.7152f * tint.g + 0.0722f * tint.b;
    Text& text = styledText(node, caption, TypeScale::body, luminance > 0.8f ? Palette::ink : Palette::onDark);
    text.bold = true;
    auto& facet = node.addButton();
    // Layouts pass an empty handler when the component it should call does not exist yet, and add
    // theirs to the returned node later.
    if (onClick) facet.onClick.add(std::move(onClick));
    return node;
}

Node& Widgets::linkButton(Node& parent, const std::string& name, const std::string& caption, Vec2 position, Vec2 size,
                          std::function<void()> onClick) {
    Node& node = place(parent, name, position, size);
    // Rebuilt from its parts to give the bar colour an alpha of 0.55.
    node.addImage(Pictures::pill).tint = Color{Palette::bar.r, Palette::bar.g, Palette::bar.b, 0.55f};
    Text& text = styledText(node, caption, TypeScale::caption + 2, Palette::onDarkFaint);
    text.bold = true;
    node.addButton().onClick.add(std::move(onClick));
    return node;
}

Node& Widgets::input(Node& parent, const std::string& name, const std::string& placeholder, Vec2 position,
                     engine::InputField::Content content, Vec2 size) {
    Node& node = place(parent, name, position, size);
    node.addImage(Pictures::field).tint = Palette::field;
    auto& field = node.addInputField();
    field.placeholder = placeholder;
    field.content = content;
    return node;
}

Node& Widgets::spinner(Node& parent, const std::string& name, Vec2 position, float size) {
    Node& node = place(parent, name, position, {size, size});
    node.addImage(Pictures::spinner).tint = Palette::onDark;
    return node;
}

Node& Widgets::wordmark(Node& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size,
                        int fontSize) {
    Node& mark = place(parent, name, position, size);
    Text& word = styledText(mark, text, fontSize, Palette::gold);
    word.bold = true;
    // Replaces the lighter shadow styledText gave the gold ink.
    word.shadow = Color{0, 0, 0, 0.6f};

    // A fan of the four aces rising above the name.
    const Vec2 card{64, 90};
    // Centres the cards: four of them at steps of 0.72 card widths span 3.16 widths, half of which
    // is the 2 * 0.72 + 0.14 subtracted from the middle. The top is at -84, so the 90 high cards
    // reach 6 into the word's box.
    Node& fan =
        place(mark, "Fan", {size.x / 2 - 2 * card.x * 0.72f - card.x * 0.14f, -card.y + 6}, {card.x * 3.2f, card.y});
    for (int i = 0; i < 4; ++i) {
        // The two middle cards sit 6 higher and the angles run -18, -6, 6, 18, which makes the arc
        // symmetrical.
        Node& face = icon(fan, "Card" + std::to_string(i), {i * card.x * 0.72f, (i == 1 || i == 2) ? -6.0f : 0.0f},
                          card, "cards/" + std::to_string(kFanFaces[i]), Palette::cardFace);
        face.rotation = -18.0f + i * 12.0f;
    }

    // The gold band under the name with the kind of game on it.
    const float ribbonWidth = size.x * 0.62f;
    // Centred, and overlapping the bottom 8 of the word's box. With a width of 500 the band is 310
    // wide and starts at 95.
    Node& ribbon = panel(mark, "Ribbon", {(size.x - ribbonWidth) / 2, size.y - 8}, {ribbonWidth, 36}, Palette::gold,
                         Pictures::ribbon);
    Text& line = styledText(place(ribbon, "Tagline", {0, 0}, {ribbonWidth, 36}), "INDIAN  RUMMY  \u00b7  13  CARDS",
                            TypeScale::caption, Palette::coinInk);
    line.bold = true;
    return mark;
}
