/*
 * Presents one opponent's seat: the shortened name, the empty chair, the drop mark, and cards
 * flying between the seat and the decks. Flights use a temporary copy made by fly, and a delayed
 * call of the same length changes the picture at the destination once the copy arrives. The toss
 * card is revealed this way too, and hideTossCard cancels a reveal still pending.
 */
#include "table/Opponent.h"

#include "chrome/Nodes.h"
#include "connection/TableCommands.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/FaceCode.h"
#include "table/DisCardedCardHistory.h"
#include "table/TableNodes.h"

using engine::Debug;

namespace Pellora {

namespace {

// The first `count` characters of a UTF-8 text, never cutting one in half.
std::string firstCharacters(const std::string& text, std::size_t count) {
    // Bytes of the form 10xxxxxx continue a character and are not counted. With count 2 and "aéb",
    // whose bytes are a, two for é, and b, the loop stops at index 3 and keeps "aé" whole.
    std::size_t i = 0;
    for (std::size_t seen = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xc0) == 0x80) continue;
        if (seen++ == count) break;
    }
    return text.substr(0, i);
}

std::size_t characterCount(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xc0) != 0x80) ++n;
    return n;
}

}  // namespace

// The assigned panel wins; otherwise it is looked up on each call and may be null.
DisCardedCardHistory* Opponent::history() const {
    if (DisCardedHistory) return DisCardedHistory;
    engine::Node* panel = TableNodes::near(node(), TableNodes::kDiscardHistory);
    return panel ? panel->getComponent<DisCardedCardHistory>() : nullptr;
}

// _name keeps the full name; only the displayed text is cut, measured in characters rather than
// bytes.
void Opponent::updateName(const std::string& value) {
    Debug::Log("Name " + value);
    _name = UppercaseFirst(value);
    showName(characterCount(_name) > kShownNameLength ? firstCharacters(_name, kShownNameLength) : _name);
}

void Opponent::clear() {
    player_id.clear();
    _name.clear();
    showName("");
    Nodes::setShown(chair, false);
    Nodes::setShown(UserData, true);
}

void Opponent::updateStatus() {
    if (playerStatus == kStatusEmptyChair) {
        Nodes::setShown(chair, true);
        // The history panel is closed only if it shows this player, so another opponent's history
        // stays open. The test needs player_id, which clear() empties.
        if (DisCardedCardHistory* panel = history();
            panel && panel->hasNode() && panel->node().activeSelf() && panel->Player_ID == player_id)
            panel->close();
    } else {
        Nodes::setShown(chair, false);
    }
}

void Opponent::pack_player() {
    Nodes::setText(Coin, "Drop");
    Nodes::setShown(PackIcon, true);
}

void Opponent::ResetPlayer() {
    BasePlayer::ResetPlayer();
    Nodes::setShown(PackIcon, false);
}

// The copy is a child of the deck's parent, and without one there is no flight. Half the deck's
// size is subtracted so that centres line up: a deck of 80 by 110 aimed at centre (400, 200) is
// placed at (360, 145). The returned node is destroyed when the flight ends, so callers must not
// keep it.
engine::Node* Opponent::fly(engine::Node& deck, const std::string& picture, engine::Node& from, engine::Node& to) {
    engine::Node* layer = deck.parent();
    if (!layer) return nullptr;
    engine::Node& copy = layer->addChild("FlyingCard");
    copy.size = deck.size;
    copy.addImage(picture);
    copy.setWorldPosition(from.worldRect().center() - engine::Vec2{deck.size.x / 2, deck.size.y / 2});
    const engine::Vec2 target = to.worldRect().center() - engine::Vec2{deck.size.x / 2, deck.size.y / 2};
    engine::Node* flying = &copy;
    // The copy goes with its own tween: if the screen goes first, the tween goes with it.
    engine().tweens().move(copy, target, kFlightSeconds, [flying] { flying->destroy(); });
    return flying;
}

void Opponent::tossCard(const CardSet& card) {
    Debug::Log("NewCard " + std::to_string(card.index));
    engine::Node* deck = TableNodes::near(node(), TableNodes::kCloseDeck);
    if (deck && Card) fly(*deck, FaceCode::pictureName(card.index), *deck, *Card);
    const std::string face = FaceCode::pictureName(card.index);
    // Scheduled even when the flight could not start, so the face still appears without a deck or
    // Card node.
    Invoke("ShowTossCard", kFlightSeconds, [this, face] {
        if (!selectedCard) return;
        if (selectedCard->image()) selectedCard->image()->sprite = face;
        selectedCard->setActive(true);
    });
}

void Opponent::hideTossCard() {
    // Must come before the early return and the hiding, or a pending reveal would show the card
    // again afterwards.
    CancelInvoke("ShowTossCard");
    if (!selectedCard) return;
    if (selectedCard->image()) selectedCard->image()->sprite = FaceCode::pictureName(FaceCode::kBack);
    selectedCard->setActive(false);
}

void Opponent::RemoveTossCard() { hideTossCard(); }

// The cards themselves are ignored; dealing only ends the toss display for an opponent.
bool Opponent::DistributeCard(const nlohmann::json& /*cards*/) {
    hideTossCard();
    return true;
}

// The drawn card stays secret: its face is ignored and a card back flies from the closed deck to
// the seat.
void Opponent::addCard(const CardSet& /*card*/) {
    engine::Node* deck = TableNodes::near(node(), TableNodes::kCloseDeck);
    if (!deck || !Card) return;
    const std::string back = FaceCode::pictureName(FaceCode::kBack);
    if (deck->image()) deck->image()->sprite = back;
    fly(*deck, back, *deck, *Card);
}

void Opponent::ShowCard(const CardSet& card) {
    BasePlayer::ShowCard(card);
    Debug::Log("Card show " + std::to_string(card.index));
    engine::Node* deck = TableNodes::near(node(), TableNodes::kOpenDeck);
    if (!deck || !Card) return;
    const std::string face = FaceCode::pictureName(card.index);
    fly(*deck, face, *Card, *deck);
    // Waits for the flight, so the open deck does not show the discard before the copy lands. The
    // tint returns to opaque white, showing the face in its own colours.
    Invoke("LandDiscard", kFlightSeconds, [deck, face] {
        if (!deck->image()) return;
        deck->image()->sprite = face;
        deck->image()->tint = engine::Color{1, 1, 1, 1};
    });
}

// Works as a toggle: an open panel is closed without a request, whichever player it shows.
// Otherwise the player is set before the panel appears and the history is requested.
void Opponent::ShowDistribution() {
    if (playerStatus != kStatusPlaying || !seated()) return;
    DisCardedCardHistory* panel = history();
    if (!panel || !panel->hasNode()) return;
    if (panel->node().activeSelf()) {
        panel->close();
        return;
    }
    panel->SetPlayerID(player_id);
    panel->node().setActive(true);
    TableCommands::sendCardHistoryRequest(player_id);
}

}  // namespace Pellora
