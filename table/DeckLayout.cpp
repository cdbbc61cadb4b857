/*
 * Builds the middle of the table in code and wires its nodes to the components that run them.
 * Sizes and positions are all derived from the area passed in, so nothing here depends on a fixed
 * screen size. Nodes are added from back to front, since later siblings cover earlier ones. The
 * components get plain pointers to the nodes made here, and the deck taps look up the local seat
 * when they happen, so the decks can be built before that seat exists.
 */
#include "table/DeckLayout.h"

#include <algorithm>
#include <vector>

#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"
#include "link/FaceCode.h"
#include "table/DealCardPanel.h"
#include "table/DisCardedCardHistory.h"
#include "table/DropCardFinish.h"
#include "table/DropCardOpenDeck.h"
#include "table/JokerCardScript.h"
#include "table/Player.h"
#include "table/TableNodes.h"
#include "table/closeDeckScript.h"
#include "table/openDeckScript.h"

using engine::Color;
using engine::Node;
using engine::Vec2;

namespace Pellora {

namespace {

constexpr float kCardAspect = 160.0f / 224.0f;
constexpr Color kEmptyDeckGrey{0.5f, 0.5f, 0.5f, 1};
constexpr Color kSlotTint{1, 1, 1, 0.16f};
constexpr Color kHistoryTint{Palette::bar.r, Palette::bar.g, Palette::bar.b, 0.94f};

Node& card(Node& parent, const std::string& name, Vec2 at, Vec2 size, const std::string& picture) {
    return Widgets::icon(parent, name, at, size, picture, Palette::cardFace);
}

// A soft shadow under a card lying on the felt.
void shadowUnder(Node& parent, const std::string& name, Vec2 at, Vec2 size) {
    // The shadow sticks out 4 units on the left and right and, being shifted down by 2, 10 units
    // below the card. It has to be added before its card to lie under it.
    Widgets::icon(parent, name, {at.x - 4, at.y + 2}, {size.x + 8, size.y + 8}, Pictures::shadow,
                  Color{0, 0, 0, 0.55f});
}

// A deck's tap goes to the local seat, which knows whether it is the player's turn.
void onTapLocalSeat(Node& deck, void (Player::*action)()) {
    // The lambda outlives this call, so it keeps the node's address and finds the seat afresh on
    // each tap. With no local seat, or no Player on it, the tap does nothing.
    Node* self = &deck;
    deck.addButton().onClick.add([self, action] {
        Node* seat = TableNodes::near(*self, TableNodes::kLocalSeat);
        if (Player* player = seat ? seat->getComponent<Player>() : nullptr) (player->*action)();
    });
}

Node& historyPanel(Node& canvas, const std::string& name, const std::string& title, engine::Rect area) {
    Node& panel =
        Widgets::panel(canvas, name, {area.x, area.y}, {area.width, area.height}, kHistoryTint, Pictures::raised);
    Widgets::label(panel, "Title", title, {16, 6}, {area.width - 32, 30}, TypeScale::caption, Palette::gold,
                   engine::Text::Align::Left);
    // buildHistoryPanels fetches this node by the name "Row" and dereferences it unchecked, so the
    // name must stay the same in both places. The row starts below the title and ends 12 units
    // above the panel's bottom edge.
    Node& row = panel.addChild("Row");
    row.position = {16, 40};
    row.size = {area.width - 32, area.height - 52};
    return panel;
}

// The size is captured by value because the panels call this long after the builder has returned.
// The back is a placeholder: the panels overwrite the sprite with the real face straight after.
std::function<void(Node&)> cellOf(Vec2 size) {
    return [size](Node& cell) {
        cell.size = size;
        cell.addImage(FaceCode::pictureName(FaceCode::kBack));
    };
}

}  // namespace

void DeckLayout::buildDecks(engine::Node& canvas, engine::Rect area) {
    // Height leads unless the row would grow too wide. An area of 700 by 200 gives 184 from the
    // height, as the width would allow 213; at 400 by 200 the width limits the cards to about 122
    // high and 87 wide.
    const float h = std::min(area.height * 0.92f, area.width / (4.6f * kCardAspect));
    const Vec2 size{h * kCardAspect, h};
    const float top = area.y + (area.height - h) / 2;
    const float gap = size.x * 0.32f;
    const float jokerX = area.x + size.x * 0.1f;
    const float closeX = jokerX + size.x * 0.62f;
    const float openX = closeX + size.x + gap;
    // The finish slot's right edge lands about 4.55 card widths from the area's left edge, just
    // within the 4.6 allowed for above. Changing a gap or an offset means changing that divisor
    // too.
    const float finishX = openX + size.x + gap * 1.6f;

    // The wild joker lies across, half under the closed deck, as it is laid on a real table.
    shadowUnder(canvas, "WildJokerShadow", {jokerX + (size.x - size.y) / 2 + size.x * 0.18f, top + (h - size.x) / 2},
                {size.y, size.x});
    // Position and size are those of the upright card; the turn swaps its sides about the middle,
    // which is why the shadow above has width and height exchanged. Once turned, the card starts
    // about 0.08 card widths inside the area. It must be added before the closed deck to be half
    // covered by it.
    Node& joker =
        card(canvas, "WildJoker", {jokerX + size.x * 0.18f, top}, size, FaceCode::pictureName(FaceCode::kBack));
    // Turned so its corner index, not its middle, shows beside the closed deck.
    joker.rotation = -90;
    joker.addComponent<JokerCardScript>();

    shadowUnder(canvas, "closeDeckShadow", {closeX, top}, size);
    Node& closeDeck = card(canvas, TableNodes::kCloseDeck, {closeX, top}, size, FaceCode::pictureName(FaceCode::kBack));
    onTapLocalSeat(closeDeck, &Player::CloseDeckAction);
    closeDeck.addComponent<closeDeckScript>();
    // The top card, lifted a little off the stack.
    card(closeDeck, "Bend", {-3, -4}, size, FaceCode::pictureName(FaceCode::kBack));

    shadowUnder(canvas, "openDeckShadow", {openX, top}, size);
    Node& openDeck = card(canvas, TableNodes::kOpenDeck, {openX, top}, size, "cards/blankcard");
    // Grey marks the deck as empty. A discard dropped here sets the tint back to white along with
    // the picture, or the card would look dimmed.
    openDeck.image()->tint = kEmptyDeckGrey;
    onTapLocalSeat(openDeck, &Player::OpenDeckAction);
    Node& badge = Widgets::icon(openDeck, "JokerBadge", {size.x * 0.08f, size.y - size.y * 0.2f},
                                {size.x * 0.84f, size.y * 0.16f}, Pictures::pill, Palette::cardJoker);
    Widgets::label(badge, "Text", "JOKER", {0, 0}, badge.size, static_cast<int>(size.y * 0.1f), Palette::onDark);
    badge.setActive(false);
    auto& open = openDeck.addComponent<openDeckScript>();
    open.JokerCard = &badge;
    // The deck is its own CardPanel, so the dropped card's picture replaces the blank one on this
    // same node.
    openDeck.addComponent<DropCardOpenDeck>().CardPanel = &openDeck;

    // The finish slot: an outlined place on the felt until a card is dropped on it.
    Node& finish = canvas.addChild("FinishSlot");
    finish.position = {finishX, top};
    finish.size = size;
    // The slot node has no picture or button of its own, yet it is the one that carries the drop
    // handler.
    finish.touchable = true;
    Node& slot = Widgets::icon(finish, "Placeholder", {0, 0}, size, Pictures::inset, kSlotTint);
    Node& hint = Widgets::label(finish, "Hint", "Drop card here to finish", {4, size.y * 0.3f},
                                {size.x - 8, size.y * 0.4f}, static_cast<int>(size.y * 0.13f), Palette::onDarkFaint);
    Node& chosen = card(finish, "Card", {0, 0}, size, FaceCode::pictureName(FaceCode::kBack));
    // Starts in the state resetImage restores: the card hidden, the placeholder and hint shown.
    chosen.setActive(false);
    auto& drop = finish.addComponent<DropCardFinish>();
    drop.cardImage = &chosen;
    drop.textMessage = &hint;
    drop.placeHolderImage = &slot;
}

void DeckLayout::buildHistoryPanels(engine::Node& canvas, engine::Rect area) {
    // Cells are 8 units lower than the row that holds them, until the floor of 24 takes over in
    // areas less than 84 high.
    const float cellHeight = std::max(24.0f, area.height - 60);
    const Vec2 cell{cellHeight * kCardAspect, cellHeight};

    Node& deal = historyPanel(canvas, "DealCardPanel", "Cards played this deal", area);
    Node& dealRow = *deal.child("Row");
    // The cards overlap like a fanned row, so a whole deal's discards fit.
    dealRow.addHorizontalLayout(-cell.x * 0.45f);
    auto& dealCards = deal.addComponent<DealCardPanel>();
    dealCards.CardPanel = &dealRow;
    dealCards.cell = cellOf(cell);
    // Behind the table until the history button brings it in front.
    deal.setAsFirstSibling();

    Node& discards = historyPanel(canvas, "DisCardedHistory", "Discards", area);
    Node& discardRow = *discards.child("Row");
    discardRow.addHorizontalLayout(-cell.x * 0.3f);
    auto& history = discards.addComponent<DisCardedCardHistory>();
    history.CardPanel = &discardRow;
    history.cell = cellOf(cell);
    DisCardedCardHistory* owner = &history;
    Widgets::linkButton(discards, "Close", "Close", {area.width - 96, 6}, {80, 30}, [owner] { owner->close(); });
    // Hidden by deactivating it, whereas the deal panel stays active behind the table.
    discards.setActive(false);
}

}  // namespace Pellora
