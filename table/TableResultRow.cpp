/*
 * Builds and fills one row of the deal's result. build has to run first: it makes the widgets with
 * a fixed pool of hidden card slots and stores their pointers in the component. fill then writes
 * one player's result into them, hands the cards to assginCards and ends with updateColor, which
 * relies on the PlayerID that fill has just set.
 */
#include "table/TableResultRow.h"

#include "account/UserController.h"
#include "chrome/Nodes.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Debug.h"
#include "engine/Node.h"
#include "link/FaceCode.h"
#include "link/MessageFields.h"
#include "table/CardRecord.h"

using engine::Debug;

namespace Pellora {

namespace {
constexpr float kCardWidth = 34;
constexpr float kCardHeight = 48;
// Less than the card width, so neighbours in a group overlap by 34 - 24 = 10.
constexpr float kCardStep = 24;
// Comes on top of the step taken after the last card: the next group starts 24 + 30 = 54 further
// on, which leaves 54 - 34 = 20 clear.
constexpr float kBreakGap = 30;
}  // namespace

// k walks the entries and slot walks the panel's children. Two cards, a break and a third card
// land in slots 0, 1 and 3 at x 0, 24 and 78; slot 2 is passed over.
void TableResultRow::assginCards(const nlohmann::json& cards) {
    if (!Panel || !cards.is_array()) return;
    const int slots = static_cast<int>(Panel->childCount());
    int slot = 0;
    float x = 0;
    for (std::size_t k = 0; k < cards.size() && static_cast<int>(k) < slots; ++k) {
        const nlohmann::json& card = cards[k];
        // An entry is either an object with a CARD_INDEX or the bare code itself.
        const auto face = card.is_object() ? MessageFields::parseInt32(MessageFields::text(card, "CARD_INDEX"))
                                           : MessageFields::parseInt32(MessageFields::textOf(card));
        // A code the pictures do not have would show a missing picture in the row: it is left out.
        if (!face || !CardRecord::isPictureCode(*face)) continue;
        if (*face == FaceCode::kBack) {
            slot += kBreakSlots;
            x += kBreakGap;
            continue;
        }
        // Breaks move slot ahead of k, so the loop's bound on k does not keep slot in range.
        if (slot >= slots) break;
        engine::Node& picture = Panel->childAt(static_cast<std::size_t>(slot));
        picture.position.x = x;
        if (picture.image()) picture.image()->sprite = FaceCode::pictureName(*face);
        // build leaves the slots both transparent and inactive, so both are undone.
        picture.color.a = 1;
        picture.setActive(true);
        ++slot;
        x += kCardStep;
    }
}

void TableResultRow::updateColor() {
    const UserController* user = UserController::getInstance();
    const bool mine = user && user->ConnectionId == PlayerID;
    Debug::Log("Update Color " + PlayerID);
    Debug::Log(mine ? "My Color" : "Opponent Color");
    if (Background && Background->image()) Background->image()->tint = mine ? Palette::gold : Palette::cream;
}

void TableResultRow::fill(const nlohmann::json& result) {
    Nodes::setText(Name, MessageFields::text(result, "DISPLAY_NAME"));
    PlayerID = MessageFields::text(result, "PLAYER");
    // Reading a missing key from a const json object is undefined, hence the check first.
    if (result.contains("VALUE")) assginCards(result["VALUE"]);
    Nodes::setText(Point, MessageFields::text(result, "POINT"));
    Nodes::setText(Score, MessageFields::text(result, "SCORE"));
    // A result without WINNER counts as not won and shows PACK_STATE.
    const bool winner = MessageFields::has(result, "WINNER") && MessageFields::flag(result, "WINNER");
    Nodes::setShown(result_text, !winner);
    Nodes::setShown(Cup, winner);
    if (!winner) Nodes::setText(result_text, MessageFields::text(result, "PACK_STATE"));
    updateColor();
}

void TableResultRow::build(engine::Node& row) {
    row.size = {960, kHeight - 6};
    using Align = Widgets::Align;
    engine::Node& background = Widgets::panel(row, "Background", {0, 0}, row.size, Palette::cream, Pictures::panel);
    auto& script = row.addComponent<TableResultRow>();
    script.Background = &background;
    script.Name =
        &Widgets::label(row, "Name", "", {16, 0}, {190, row.size.y}, TypeScale::body, Palette::ink, Align::Left);
    script.Name->text()->bold = true;
    engine::Node& panel = row.addChild("Panel");
    panel.position = {210, (row.size.y - kCardHeight) / 2};
    panel.size = {500, kCardHeight};
    // assginCards takes its limit from the panel's child count, so the panel holds card slots and
    // nothing else.
    for (int i = 0; i < kSlots; ++i) {
        engine::Node& slot = panel.addChild("Card" + std::to_string(i));
        slot.size = {kCardWidth, kCardHeight};
        slot.addImage("cards/-1");
        slot.color.a = 0;
        slot.setActive(false);
    }
    script.Panel = &panel;
    script.Point = &Widgets::label(row, "Point", "", {720, 0}, {80, row.size.y}, TypeScale::lead, Palette::ink);
    script.Score = &Widgets::label(row, "Score", "", {800, 0}, {80, row.size.y}, TypeScale::lead, Palette::ink);
    script.result_text =
        &Widgets::label(row, "result_text", "", {880, 0}, {80, row.size.y}, TypeScale::caption, Palette::inkSoft);
    script.Cup =
        &Widgets::label(row, "Cup", "\u2605 Won", {870, 0}, {90, row.size.y}, TypeScale::body, Palette::goldDeep);
    script.Cup->setActive(false);
}

}  // namespace Pellora
