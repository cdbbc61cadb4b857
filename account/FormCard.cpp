/*
 * Lays out the shared parts of the account forms from the card's own size, so one set of margins
 * serves cards of different widths. A caller uses build for the hidden modal, box to reach the
 * card inside it, then line, field and actions to fill that card. Vertical places come from the
 * caller, except for the button row, which is measured up from the foot.
 */
#include "account/FormCard.h"

#include "chrome/Modal.h"
#include "chrome/Palette.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"

using engine::Node;

namespace {

// Two buttons and the gap take 200 + 30 + 200 = 430 across. The row starts 86 above the card's
// lower edge, which leaves 28 under buttons 58 high.
constexpr engine::Vec2 kActionSize{200, 58};
constexpr float kActionGap = 30;
constexpr float kActionsFromFoot = 86;

}  // namespace

// Modal::build gives the card, but its parent, the dim layer, is returned, because showing or
// hiding that layer takes the card along.
Node& FormCard::build(Node& parent, const std::string& name, Vec2 boxPosition, Vec2 boxSize, const std::string& title) {
    Node& card = Modal::build(parent, name, boxPosition, boxSize);
    Modal::title(card, title, {kMargin, 20}, {boxSize.x - 2 * kMargin, 56});
    return *card.parent();
}

// The modal must come from build, since the child "Box" is taken to exist.
Node& FormCard::box(Node& modal) { return *modal.child("Box"); }

Node& FormCard::line(Node& card, const std::string& name, const std::string& text, float y, float height) {
    return Modal::message(card, name, text, {kMargin, y}, {card.size.x - 2 * kMargin, height}, TypeScale::caption + 2);
}

Node& FormCard::caption(Node& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size) {
    Node& label = Widgets::label(parent, name, text, position, size, TypeScale::caption - 2, Palette::inkSoft,
                                 Widgets::Align::Left);
    label.text()->bold = true;
    return label;
}

// A width of 0 or less means the full card less both margins: 600 gives 504. The caption starts at
// y and the input 24 below it, so a field at y 100 ends at 180 and the next one has to start
// lower.
Node& FormCard::field(Node& card, const std::string& name, const std::string& label, const std::string& placeholder,
                      float y, engine::InputField::Content content, float width) {
    const float across = width > 0 ? width : card.size.x - 2 * kMargin;
    caption(card, name + "Caption", label, {kMargin + 4, y}, {across, 22});
    return Widgets::input(card, name, placeholder, {kMargin, y + 24}, content, {across, kFieldHeight});
}

Node& FormCard::actions(Node& card, const std::string& mainName, const std::string& mainCaption,
                        std::function<void()> main, const std::string& closeCaption, std::function<void()> close) {
    // On a card of 600 by 400 the main button starts at 85 and the other at 315, ending at 515, so
    // 85 is left on both sides; the row's y is 314.
    const float left = (card.size.x - 2 * kActionSize.x - kActionGap) / 2;
    const float y = card.size.y - kActionsFromFoot;
    Node& button =
        Widgets::button(card, mainName, mainCaption, {left, y}, kActionSize, std::move(main), Palette::primary);
    Widgets::button(card, "CloseBtn", closeCaption, {left + kActionSize.x + kActionGap, y}, kActionSize,
                    std::move(close), Palette::secondary);
    // The main button is returned so that the caller can keep it, for instance to lock it during a
    // request.
    return button;
}
