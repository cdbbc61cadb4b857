/*
 * Builds one player's line of a deal result and fills it from card data or a score entry. Both
 * card methods end in one slot walk, which switches on slots the builder made hidden. The builder
 * has to run first, as it attaches the component and sets the widget pointers the filling methods
 * use. The tint comes from comparing the stored player id with the local user's connection id, so
 * the id must be in place before the colour is updated.
 */
#include "results/Result_Row.h"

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
using nlohmann::json;

namespace Pellora {

namespace {
constexpr float kCardWidth = 34;
constexpr float kCardHeight = 48;
constexpr int kBreak = -1;
// A face the pictures lack is left out rather than shown as a missing picture.
constexpr int kUnknown = -2;

// Text that is no 32-bit number and a number without a picture both become kUnknown; the break is
// tested first, so it never reaches the picture check.
int faceOfText(const std::string& text) {
    const auto face = MessageFields::parseInt32(text);
    if (!face) return kUnknown;
    if (*face == kBreak) return kBreak;
    return CardRecord::isPictureCode(*face) ? *face : kUnknown;
}
}  // namespace

// Element k beyond the slot count is skipped; a break leaves three slots empty; a card takes the slot at
// the walk's index when that is within the row.
void Result_Row::fillSlots(engine::Node& panel, const std::vector<std::string>& faces) {
    const std::size_t slots = panel.childCount();
    std::size_t slot = 0;
    for (std::size_t k = 0; k < faces.size() && k < slots; ++k) {
        const int face = faceOfText(faces[k]);
        if (face == kBreak) {
            // Two cards take slots 0 and 1, a break moves the walk from 2 to 5, and the next card
            // takes slot 5. At a step of 15 it starts 60 right of the card before it, which is 34
            // wide, so 26 stays clear.
            slot += kBreakSlots;
            continue;
        }
        // Skipped before the increment, so an unknown face leaves no gap in the hand.
        if (face == kUnknown) continue;
        if (slot < slots) {
            engine::Node& picture = panel.childAt(slot);
            if (picture.image()) picture.image()->sprite = FaceCode::pictureName(face);
            // Slots are built transparent and inactive, so showing one takes both the alpha and
            // the active flag.
            picture.color.a = 1;
            picture.setActive(true);
        }
        ++slot;
    }
}

void Result_Row::assginCards(const json& cards) {
    if (!Panel || !cards.is_array()) return;
    std::vector<std::string> faces;
    faces.reserve(cards.size());
    for (const json& card : cards)
        faces.push_back(card.is_object() ? MessageFields::text(card, "CARD_INDEX") : MessageFields::textOf(card));
    fillSlots(*Panel, faces);
}

void Result_Row::assginCardsByIndex(const std::vector<std::string>& faces) {
    if (Panel) fillSlots(*Panel, faces);
}

void Result_Row::updateColor() {
    const UserController* user = UserController::getInstance();
    const std::string me = user ? user->ConnectionId : std::string();
    Debug::Log("Update Color " + me);
    // An empty PlayerID never counts as the player's own, even when there is no user and me is
    // empty too.
    const bool mine = !PlayerID.empty() && PlayerID == me;
    Debug::Log(mine ? "My Color" : "Opponent Color");
    if (Background && Background->image()) Background->image()->tint = mine ? kMine : kOpponent;
}

void Result_Row::fillFromDetail(const json& entry) {
    Nodes::setText(Name, MessageFields::text(entry, "name"));
    // Set before updateColor() below, which compares this id.
    PlayerID = MessageFields::text(entry, "player_id");
    const std::string cards = MessageFields::text(entry, "cards");
    if (!cards.empty()) {
        // A hand text that is not JSON shows no cards; the rest of the row still reads.
        const json parsed = json::parse(cards, nullptr, false);
        if (!parsed.is_discarded()) assginCards(parsed);
    }
    Nodes::setText(Point, MessageFields::text(entry, "point"));
    Nodes::setText(Score, MessageFields::text(entry, "score"));
    const std::string status = MessageFields::text(entry, "status");
    const bool winner = status == "WINNER";
    // The cup spans 862 to 948, inside the status text's 850 to 960, so just one of the two may
    // show.
    Nodes::setShown(Cup, winner);
    Nodes::setShown(result_text, !winner);
    if (!winner) Nodes::setText(result_text, status);
    updateColor();
}

void Result_Row::build(engine::Node& row) { buildWithSlots(row, kSlots); }

void Result_Row::buildWithSlots(engine::Node& row, int slots) {
    using Align = Widgets::Align;
    row.size = {960, TableResultRow::kHeight - 6};
    engine::Node& background = Widgets::panel(row, "Background", {0, 0}, row.size, kOpponent, Pictures::panel);
    auto& script = row.addComponent<Result_Row>();
    script.Background = &background;
    script.Name =
        &Widgets::label(row, "Name", "", {16, 0}, {186, row.size.y}, TypeScale::body, Palette::ink, Align::Left);
    script.Name->text()->bold = true;
    script.Name->text()->bestFit = true;
    engine::Node& panel = row.addChild("Panel");
    panel.position = {206, (row.size.y - kCardHeight) / 2};
    // The last card needs its full width: 30 slots give 15 * 29 + 34 = 469, which from x 206 ends
    // at 675, short of the points at 700.
    panel.size = {kSlotStep * static_cast<float>(slots - 1) + kCardWidth, kCardHeight};
    for (int i = 0; i < slots; ++i) {
        engine::Node& slot = panel.addChild("Card" + std::to_string(i));
        slot.position = {kSlotStep * static_cast<float>(i), 0};
        slot.size = {kCardWidth, kCardHeight};
        slot.addImage("cards/-1");
        slot.color.a = 0;
        slot.setActive(false);
    }
    script.Panel = &panel;
    script.Point = &Widgets::label(row, "Point", "", {700, 0}, {70, row.size.y}, TypeScale::lead, Palette::ink);
    script.Score = &Widgets::label(row, "Score", "", {770, 0}, {80, row.size.y}, TypeScale::lead, Palette::ink);
    script.result_text =
        &Widgets::label(row, "result_text", "", {850, 0}, {110, row.size.y}, TypeScale::micro, Palette::ink);
    script.result_text->text()->bold = true;
    engine::Node& cup = row.addChild("Cup");
    cup.position = {862, (row.size.y - 30) / 2};
    cup.size = {86, 30};
    cup.setActive(false);
    Widgets::panel(cup, "Badge", {0, 0}, cup.size, Palette::gold, Pictures::pill);
    Widgets::label(cup, "Text", "\u2605 Winner", {0, 0}, cup.size, TypeScale::micro, Palette::coinInk).text()->bold =
        true;
    script.Cup = &cup;
}

}  // namespace Pellora
