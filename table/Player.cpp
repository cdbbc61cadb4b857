/*
 * Keeps the local player's seat and hand in step with the table through deals, draws, discards and
 * rejoins. The deck presses only send a request; the card enters the hand later through addCard or
 * addDealCard, which pass it on through GameController. A discard runs in timed steps from
 * DiscardCard to landDiscard. Cards are pooled, so one leaves the hand by being deactivated and
 * returned, and the active flag tells held cards from spare ones. The flag dealt_ admits one deal
 * until a reset or a remove-all event, and discarding_ admits one discard at a time.
 */
#include "table/Player.h"

#include <cstdio>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "chrome/Nodes.h"
#include "connection/TableCommands.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "hand/Card.h"
#include "hand/CardHolderScript.h"
#include "link/FaceCode.h"
#include "link/GameController.h"
#include "link/GameManager.h"
#include "link/MessageFields.h"
#include "link/TurnManager.h"
#include "table/CardRecord.h"
#include "table/HandCards.h"
#include "table/TableNodes.h"

using engine::Debug;

namespace Pellora {

namespace {

constexpr int kPracticeGame = 3;
constexpr int kDealsGame = 2;

bool practiceGame() {
    const GameManager* game = GameManager::getInstance();
    return game && game->GameType == kPracticeGame;
}

void setDrop(bool dropped) {
    if (UserController* user = UserController::getInstance()) user->isDrop = dropped;
}

void setInteractable(engine::Node* deck, bool on) {
    if (deck && deck->button()) deck->button()->interactable = on;
}

}  // namespace

// The wired field wins; otherwise the row is looked up near this node on each call, so the result
// can be null and callers check it. The two deck getters below work the same way.
CardHolderScript* Player::holder() const {
    if (cards) return cards;
    engine::Node* row = TableNodes::near(node(), TableNodes::kHolder);
    return row ? row->getComponent<CardHolderScript>() : nullptr;
}

engine::Node* Player::closeDeckNode() const {
    return cardPack ? cardPack : TableNodes::near(node(), TableNodes::kCloseDeck);
}

engine::Node* Player::openDeckNode() const {
    return openDeck ? openDeck : TableNodes::near(node(), TableNodes::kOpenDeck);
}

// Returns a separate list, so a caller can hide cards or send them back to the pool while walking
// it. CardArray also lists cards that are not in the hand, hence the test of the node's own active
// flag.
std::vector<Card*> Player::heldCards() const {
    std::vector<Card*> held;
    const CardHolderScript* hand = holder();
    if (!hand) return held;
    for (Card* card : hand->CardArray)
        if (card && card->hasNode() && card->node().activeSelf() && !card->node().destroyed()) held.push_back(card);
    return held;
}

// Both are asked on every draw and clock tick: they read the pool in place rather than list it.
int Player::handCount() const { return HandCards::count(holder()); }

// Compares CardID, not the face code, so another card with the same face does not count as this
// one.
bool Player::holds(std::int32_t cardId) const {
    const CardHolderScript* hand = holder();
    if (!hand) return false;
    for (const Card* card : hand->CardArray)
        if (card && card->hasNode() && card->node().activeSelf() && !card->node().destroyed() && card->CardID == cardId)
            return true;
    return false;
}

void Player::Start() {
    Nodes::setShown(PackIcon, false);
    Debug::Log("Hide Drop");
    if (const UserController* user = UserController::getInstance()) {
        _name = UppercaseFirst(user->Name);
        player_id = user->ConnectionId;
    }
    showName(_name);
    Nodes::setShown(DropPanel, false);
    Nodes::setShown(Discard, false);
    Nodes::setShown(Show, false);
}

void Player::applyBalance() {
    const UserController* user = UserController::getInstance();
    if (practiceGame() || !user) {
        setCoinLine("", "");
        return;
    }
    // Fixed with two decimals, as a person reads money; the hub trims it to one.
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(user->Coin));
    setCoinLine(GameController::addCoinWithOneDigitPoint(text), "Rs");
}

void Player::onUpdateCoin() {
    applyBalance();
    // Runs after applyBalance, which has just written the money over the line; a dropped player
    // must go on reading "Drop".
    if (playerStatus == kStatusDropped) setCoinLine("Drop", "");
}

void Player::hideHand() {
    CardHolderScript* hand = holder();
    if (!hand) return;
    // Walks the whole pool, not just the held cards, so a card still in motion or already hidden
    // is put back too.
    for (Card* card : hand->CardArray) {
        if (!card || !card->hasNode()) continue;
        card->node().setActive(false);
        returnToPool(*card);
    }
    for (engine::Node* space : hand->SpaceArray)
        if (space) space->setActive(false);
}

void Player::returnToPool(Card& card) {
    // A flight still running would keep moving the node after it is back in the pool, so it is
    // stopped first.
    engine().tweens().kill(card.node());
    HandCards::returnToPool(holder(), card.node());
}

void Player::ResetPlayer() {
    BasePlayer::ResetPlayer();
    // Drops the pending flips, sort and discard steps; otherwise a landing planned for the old
    // hand could take a card out of the new one. As landDiscard will then not run, discarding_ has
    // to be cleared here.
    CancelInvoke();
    discarding_ = false;
    dealt_ = false;
    hideHand();
}

void Player::OnEnable() {
    BasePlayer::OnEnable();
    // An emptied hand (a result, a drop, a game over) takes the next deal.
    listen(GameController::onRemoveAllCard, [this] { dealt_ = false; });
}

void Player::RemoveTossCard() {
    // Only the toss card goes: once the deal has come, the cards shown are the player's hand.
    if (dealt_) return;
    Debug::Log("Remove All Card");
    hideHand();
}

void Player::tossCard(const CardSet& card) {
    // The toss card is shown in the hand row itself, so the row is emptied first and the toss card
    // stands there alone.
    hideHand();
    Debug::Log("Add Player Toss");
    GameController::addCardInHand(card, false);
}

void Player::pack_player() {
    Nodes::setShown(PackIcon, true);
    Debug::Log("Show Drop");
}

void Player::TurnPlayer() {
    if (TurnManager* turn = TurnManager::getInstance()) turn->setCanLeave(true);
    Nodes::setShown(AutoDropBtn, false);
    isMyTurn = true;
    isTurnOn = true;
    // The table screen vibrates for the turn; a second buzz here would be the same turn twice.
}

bool Player::DistributeCard(const nlohmann::json& dealt) {
    // A deal is read whole before the hand changes: one that is not a deal, or a second one for the
    // same deal, leaves the cards the player holds (and may have grouped) as they are.
    if (dealt_) {
        Debug::Log("a second deal for this deal: ignored");
        return false;
    }
    std::vector<CardSet> dealtCards;
    // Records that cannot be read as a card are skipped, so the size check below counts readable
    // cards only. A short deal is accepted, one above kDealtHand is refused.
    for (const nlohmann::json& object : dealt)
        if (const auto card = CardRecord::read(object)) dealtCards.push_back(*card);
    if (dealtCards.size() > static_cast<std::size_t>(kDealtHand)) {
        Debug::Log("a deal of " + std::to_string(dealtCards.size()) + " cards: ignored");
        return false;
    }
    const GameManager* game = GameManager::getInstance();
    if (!game || game->Varient != kDealsGame) Nodes::setShown(AutoDropBtn, false);
    CancelInvoke();
    hideHand();
    setDrop(false);
    // A message without a readable card leaves the flag false, so the real deal can still come in
    // afterwards.
    dealt_ = !dealtCards.empty();
    for (const CardSet& card : dealtCards) GameController::addCardInHand(card, true);
    flipDealtCards();
    return true;
}

// Flips the dealt cards one after another in row order, then sorts once. Card i starts at i times
// kFlipGapSeconds: with three cards the flips start at 0, 1 and 2 gaps, and the sort follows
// kSortAfterFlipSeconds after the last start. Sorting earlier would move cards whose flip is still
// to come.
void Player::flipDealtCards() {
    const CardHolderScript* hand = holder();
    if (!hand) return;
    std::vector<Card*> order;
    for (engine::Node* slot : hand->shownSlots())
        if (Card* card = slot->getComponent<Card>()) order.push_back(card);
    double at = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        at = static_cast<double>(i) * kFlipGapSeconds;
        engine::Node* widget = &order[i]->node();
        // The card is looked up again when the timer fires, and one hidden in the meantime is left
        // unflipped.
        Invoke("FlipCard", at, [widget] {
            if (Card* card = widget->getComponent<Card>(); card && widget->activeSelf()) card->aniamtionStart();
        });
    }
    Invoke("SortDealtHand", at + kSortAfterFlipSeconds, [] { GameController::sortHandCard(); });
}

void Player::UpdatePlayer(const nlohmann::json& data) {
    // A record without a hand (an entry of a table that has not dealt yet) leaves the hand as it is.
    if (!MessageFields::has(data, "CARDS") || !data.at("CARDS").is_array()) return;
    // The hand is rebuilt from the record, so timers aimed at the old cards are cancelled and a
    // discard under way is forgotten.
    CancelInvoke();
    discarding_ = false;
    hideHand();
    int added = 0;
    for (const nlohmann::json& object : data.at("CARDS")) {
        // An INDEX of -1 is not a card: it passes an empty CardSet on at the same place in the
        // order and does not count towards kFullHand.
        if (MessageFields::parseInt32(MessageFields::text(object, "INDEX")) == -1) {
            GameController::addCardInHand(CardSet(), false);
            continue;
        }
        const auto card = CardRecord::read(object);
        // Unreadable records and cards beyond kFullHand are skipped, but the loop goes on, so
        // later -1 entries are still passed on.
        if (!card || added == kFullHand) continue;
        GameController::addCardInHand(*card, false);
        ++added;
    }
    GameController::sortHandCard();
}

void Player::addCard(const CardSet& card) {
    // A card already in the hand is ignored, so a repeated message cannot add it twice.
    if (holds(card.ID) || !GameController::isMyTurn) return;
    setDrop(false);
    Nodes::setShown(PackIcon, false);
    Debug::Log("Hide Drop");
    if (handCount() >= kFullHand) return;
    // The extra card and its source are stored before the calls below, so code run by them already
    // reads the new values. The source flag is true for the closed deck and false in addDealCard,
    // for the open one.
    GameController::ExtraCard = card;
    GameController::extraCardFromPack = true;
    GameController::addCardFromOpenDeck(CardSet());
    GameController::addCardFromCloseDeck(card);
}

void Player::addDealCard(const CardSet& card) {
    if (holds(card.ID) || !GameController::isMyTurn) return;
    setDrop(false);
    Nodes::setShown(PackIcon, false);
    Debug::Log("Hide Drop");
    // Stricter than addCard: the hand must hold exactly kDealtHand cards, not merely fewer than
    // kFullHand.
    if (handCount() != kDealtHand) return;
    GameController::ExtraCard = card;
    GameController::extraCardFromPack = false;
    GameController::addCardFromOpenDeck(CardSet());
    GameController::addCardFromOpenDeck(card);
}

void Player::CloseDeckAction() {
    if (!GameController::isMyTurn) return;
    setDrop(false);
    if (handCount() < kFullHand) {
        // Switched off before the request goes out, so a second tap cannot ask for another card
        // while the first is awaited.
        setInteractable(closeDeckNode(), false);
        TableCommands::sendNewCardRequest();
    } else {
        GameController::Message = "You already have an extra card.";
    }
}

void Player::OpenDeckAction() {
    if (!GameController::isMyTurn) return;
    setDrop(false);
    if (handCount() < kFullHand) {
        setInteractable(openDeckNode(), false);
        TableCommands::sendDealCardRequest();
    } else {
        GameController::Message = "You already have an extra card.";
    }
}

// Sends the selected card to the open deck. Only a hand of exactly kFullHand cards may discard;
// one of kDealtHand gets a hint to draw first, and other counts end silently.
void Player::DiscardCard() {
    if (!GameController::isMyTurn || discarding_) return;
    const int count = handCount();
    if (count == kDealtHand) GameController::Message = "Pick a card from Open/Close deck.";
    if (count != kFullHand) return;
    const CardHolderScript* hand = holder();
    engine::Node* deck = openDeckNode();
    if (!hand || !deck || !deck->parent()) return;
    Card* chosen = nullptr;
    for (engine::Node* slot : hand->shownSlots()) {
        Card* card = slot->getComponent<Card>();
        if (card && card->isSelected) {
            chosen = card;
            break;
        }
    }
    if (!chosen) return;
    // Set only after every early return, so a press that found no selected card or no deck does
    // not block the next one.
    discarding_ = true;
    chosen->HideStrip();
    chosen->Discarded = true;
    // Copied as text now, because the card may be back in the pool and showing another face when
    // the delayed send runs.
    const std::string id = std::to_string(chosen->CardID);
    const std::string face = std::to_string(chosen->Index);
    Invoke("SendDiscard", kDiscardSendSeconds, [id, face] {
        TableCommands::SendMyCard(id, face);
        GameController::resetCards();
    });
    engine::Node& widget = chosen->node();
    // Changing the parent would shift the card on screen, so its world position is saved and
    // restored and the flight starts where the card lay.
    const engine::Vec2 from = widget.worldPosition();
    widget.setParent(*deck->parent());
    widget.setWorldPosition(from);
    widget.touchable = false;
    engine().tweens().move(widget, deck->worldPosition(), kDiscardFlightSeconds);
    Invoke("LandDiscard", kDiscardFlightSeconds + kDiscardShowSeconds, [this, chosen] { landDiscard(*chosen); });
}

// The deck takes over the face before the flying card is hidden, so the discard stays visible
// throughout. Groups are rebuilt last, when the card is out of the hand.
void Player::landDiscard(Card& card) {
    discarding_ = false;
    if (engine::Node* deck = openDeckNode(); deck && deck->image()) {
        deck->image()->sprite = FaceCode::pictureName(card.Index);
        deck->image()->tint = engine::Color{1, 1, 1, 1};
    }
    card.node().setActive(false);
    returnToPool(card);
    GameController::createGroup();
}

void Player::ShowCard(const CardSet& card) {
    BasePlayer::ShowCard(card);
    engine::Node* deck = openDeckNode();
    // A card with an index of 0 or less has no face to show, so the deck keeps its picture.
    if (!deck || !deck->image() || card.index <= 0) return;
    deck->image()->sprite = FaceCode::pictureName(card.index);
    deck->image()->tint = engine::Color{1, 1, 1, 1};
}

// Takes away the extra card that the table names by face code. A hand below kFullHand has no extra
// card and is left alone, as it is when the text is not a number.
void Player::DiscardExtraCard(const std::string& extraCard, const std::string& /*cardPosition*/) {
    isTurnOn = false;
    if (handCount() < kFullHand) return;
    const auto face = MessageFields::parseInt32(extraCard);
    if (!face) return;
    for (Card* card : heldCards()) {
        // Only the first match goes: if the hand holds two cards of that face, the second stays.
        if (card->Index != *face) continue;
        card->node().setActive(false);
        returnToPool(*card);
        return;
    }
}

void Player::DropGame() {
    if (GameController::isMyTurn) Nodes::setShown(DropPanel, true);
}

void Player::FinishGame() {
    const CardHolderScript* hand = holder();
    if (!hand) return;
    // One card finishes the hand; with several selected the first in the row is taken, so no other
    // selected card disappears from the hand with it.
    for (engine::Node* slot : hand->shownSlots()) {
        Card* card = slot->getComponent<Card>();
        if (!card || !card->isSelected) continue;
        card->HideStrip();
        Nodes::setShown(Discard, false);
        Nodes::setShown(Show, false);
        // The card is hidden but not returned to the pool, because its node is handed to the
        // finish panel below.
        card->node().setActive(false);
        GameController::resetCards();
        GameController::showGameFinishPanel(&card->node());
        return;
    }
}

// On return to the app, hides cards marked as discarded that are still showing. While discarding_
// is set the card may be in flight, and landDiscard will remove it.
void Player::OnApplicationFocus(bool focused) {
    if (!focused) return;
    for (Card* card : heldCards())
        if (card->Discarded && !discarding_) card->node().setActive(false);
}

}  // namespace Pellora
