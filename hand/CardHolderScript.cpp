/*
 * Keeps the player's hand as a row of child nodes in which sibling order is the card order and
 * shown separators mark the group breaks. Cards and separators come from fixed pools and are shown
 * or hidden, so adding, sorting and grouping only activate widgets and move them among their
 * siblings. GameController events drive these changes, and ManagerGroup then queues one strip
 * rebuild for the end of the frame. The same row is read to send the grouping to the server and,
 * on a timer, to total the points. Both readings go through cardFor, so a dragged card counts
 * where its placeholder stands.
 */
#include "hand/CardHolderScript.h"

#include <charconv>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "connection/TableCommands.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "hand/Card.h"
#include "hand/CardGroupManager.h"
#include "hand/CardSuit.h"
#include "hand/Draggable.h"
#include "hand/GameRules.h"
#include "hand/HandPoints.h"
#include "hand/SpaceScript.h"
#include "link/ClientTags.h"
#include "link/GameController.h"
#include "link/Tags.h"
#include "link/TurnManager.h"

using engine::Debug;

namespace Pellora {

namespace {
constexpr std::int32_t kFirstPlayingState = 2;
constexpr std::int32_t kLastPlayingState = 7;
constexpr int kCardsWorthSending = 13;
constexpr int kCardsForStrips = 13;
constexpr std::int32_t kSpaceRecord = -1;
const char* const kSpaceId = "-1";
}  // namespace

void CardHolderScript::Start() { createPools(); }

// Called from Start and again when a card arrives, so a card that comes before Start still finds
// its widgets. The flag makes the later calls do nothing.
void CardHolderScript::createPools() {
    if (poolsCreated_ || !hasNode()) return;
    poolsCreated_ = true;
    for (int i = 0; i < kCards; ++i) {
        engine::Node& widget = node().addChild("Card" + std::to_string(i));
        widget.setActive(false);
        if (cardSample) cardSample(widget);
        CardArray[static_cast<std::size_t>(i)] = widget.getComponent<Card>();
        if (!CardArray[static_cast<std::size_t>(i)])
            CardArray[static_cast<std::size_t>(i)] = &widget.addComponent<Card>();
    }
    for (int i = 0; i < kSpaces; ++i) {
        engine::Node& widget = node().addChild("Space" + std::to_string(i));
        widget.setActive(false);
        if (spaceSample) spaceSample(widget);
        if (!widget.getComponent<SpaceScript>()) widget.addComponent<SpaceScript>();
        SpaceArray[static_cast<std::size_t>(i)] = &widget;
    }
}

void CardHolderScript::OnEnable() {
    Debug::Log("Card Holder Show");
    listen(GameController::onAddCardToHolder, [this](const CardSet& card, bool dealt) { AddCardFinish(card, dealt); });
    listen(GameController::onSortCard, [this] { onSortCard(); });
    listen(GameController::onRemoveAllCard, [this] { onRemoveAllCard(); });
    listen(GameController::onSendGroupData, [this] { onSendGroupData(); });
    listen(GameController::onArrangeGroup, [this] { onArrangeGroup(); });
    listen(GameController::onArrangeCard, [this] { onArrangeCard(); });
    listen(GameController::onCreateGroupType, [this] { ManagerGroup(); });
    // The name is the key that OnDisable uses to cancel the timer, so the two strings must match.
    InvokeRepeating("CalculatePoint", kPointSeconds, kPointSeconds, [this] { CalculatePoint(); });
}

void CardHolderScript::OnDisable() {
    Debug::Log("Card Holder hide");
    CancelInvoke("CalculatePoint");
}

void CardHolderScript::FixedUpdate() {
    for (Card* card : CardArray) {
        if (!card) continue;
        try {
            // Runs every fixed step but adds the component only where it is missing. cardFor and
            // ResetCardValue read it to recognise a card that is being dragged.
            if (!card->node().getComponent<Draggable>()) card->node().addComponent<Draggable>();
        } catch (const std::exception& error) {
            Debug::Log(std::string("Script is not find") + error.what());
        }
    }
}

// ---- the row -------------------------------------------------------------------------------------

bool CardHolderScript::isSpace(const engine::Node& slot) const { return slot.getComponent<SpaceScript>() != nullptr; }

// Finds the card a slot stands for. A card widget answers for itself. Any other slot is compared
// with the placeholder of each card's drag, so a card lifted out of the row is still found at its
// place. Returns null for a separator or an unrelated node.
Card* CardHolderScript::cardFor(engine::Node& slot) const {
    if (Card* card = slot.getComponent<Card>()) return card;
    for (Card* card : CardArray) {
        if (!card) continue;
        const Draggable* drag = card->node().getComponent<Draggable>();
        if (drag && drag->placeholder == &slot) return card;
    }
    return nullptr;
}

// Returns a copy of the row in sibling order, so a caller can move nodes while it walks the list.
// A placeholder is included when it is shown, but shownCards leaves it out because it carries no
// Card.
std::vector<engine::Node*> CardHolderScript::shownSlots() const {
    std::vector<engine::Node*> slots;
    if (!hasNode()) return slots;
    slots.reserve(node().childCount());
    for (const auto& child : node().children())
        if (child->activeSelf() && !child->destroyed()) slots.push_back(child.get());
    return slots;
}

std::vector<Card*> CardHolderScript::shownCards() const {
    std::vector<Card*> cards;
    for (engine::Node* slot : shownSlots())
        if (Card* card = slot->getComponent<Card>()) cards.push_back(card);
    return cards;
}

// Counted in place: the table asks for it on every clock tick and draw, so it builds no lists.
int CardHolderScript::shownCardCount() const {
    if (!hasNode()) return 0;
    int count = 0;
    for (const auto& child : node().children())
        if (child->activeSelf() && !child->destroyed() && child->getComponent<Card>()) ++count;
    return count;
}

// Moving a slot to the right first closes the gap it leaves, which shifts the target one place
// left. With the slot at 2 and the target at 5, the new index is therefore 4. From 9 to 5 nothing
// before the target shifts, so the index is 5.
void CardHolderScript::placeBefore(engine::Node& slot, const engine::Node& target) {
    const int from = slot.siblingIndex();
    const int to = target.siblingIndex();
    slot.setSiblingIndex(from < to ? to - 1 : to);
}

void CardHolderScript::markNotLeavable() const {
    if (TurnManager* turn = TurnManager::getInstance()) turn->setCanLeave(false);
}

void CardHolderScript::clearSelections() {
    for (Card* card : CardArray)
        if (card) card->resetCard();
}

// ---- taking cards --------------------------------------------------------------------------------

void CardHolderScript::AddCardFinish(const CardSet& cardNumber, bool distribution) {
    const TurnManager* turn = TurnManager::getInstance();
    // Without a TurnManager the state counts as 0, which is below the accepted range of 2 to 7, so
    // the card is ignored.
    const std::int32_t state = turn ? turn->gameState : 0;
    if (state < kFirstPlayingState || state > kLastPlayingState) return;
    createPools();
    if (cardNumber.ID == kSpaceRecord) {
        // A drawn card arrives after an empty record, so it stands alone as the last group.
        addSpace();
    } else {
        // The first hidden widget takes the card and moves to the right end of the row. If it
        // throws while taking its value, the loop goes on to the next hidden widget. When none is
        // hidden, the card is not added.
        for (Card* card : CardArray) {
            if (!card || card->node().activeSelf()) continue;
            try {
                card->node().setActive(true);
                card->resetCard();
                if (distribution) {
                    // Clearing the flag during the deal keeps ShowType from labelling groups until
                    // the hand is sorted.
                    Sort = false;
                    card->initCard(cardNumber);
                } else {
                    card->setCardValue(cardNumber);
                }
                lastCard = card;
                card->node().setAsLastSibling();
                break;
            } catch (const std::exception& error) {
                Debug::Log(std::string("card could not take its value: ") + error.what());
            }
        }
    }
    // Dealt cards do not rebuild the strips one by one. A card or separator added during play
    // changes the groups at once, so it asks for a rebuild.
    if (distribution) {
        markNotLeavable();
    } else {
        ManagerGroup();
        GameController::resetCards();
    }
    if (shownCardCount() == kCards) markNotLeavable();
}

void CardHolderScript::removeLastCard() {
    // Acts only on a full row of kCards, so a hand that has already let a card go does not lose
    // another. The card hidden is the one added most recently, wherever it has been moved since.
    if (shownCardCount() != kCards) return;
    Debug::Log("Last card remove");
    if (lastCard) lastCard->node().setActive(false);
}

void CardHolderScript::onRemoveAllCard() {
    Debug::Log("Remove All Cards");
    GameController::hideCardGroupType();
    if (!hasNode()) return;
    // Hiding returns cards and separators to their pools, since a hidden widget counts as free.
    for (const auto& slot : node().children()) slot->setActive(false);
}

// ---- spaces --------------------------------------------------------------------------------------

engine::Node* CardHolderScript::takeFreeSpace() {
    for (engine::Node* space : SpaceArray) {
        if (!space) return nullptr;  // the empty seventh slot ends the search
        if (space->activeSelf()) continue;
        // A pooled separator still has the sibling index of its last use, so the caller must
        // position it after taking it.
        space->setActive(true);
        return space;
    }
    return nullptr;
}

bool CardHolderScript::addSpaceAtPosition(int position) {
    engine::Node* space = takeFreeSpace();
    if (!space) return false;
    space->setSiblingIndex(position);
    return true;
}

void CardHolderScript::addSpace() {
    if (engine::Node* space = takeFreeSpace()) space->setAsLastSibling();
}

// ---- sorting and grouping ------------------------------------------------------------------------

void CardHolderScript::onSortCard() {
    Sort = false;
    for (engine::Node* slot : shownSlots()) {
        if (isSpace(*slot)) {
            // A hand that already has groups is the player's arrangement; it is never re-sorted.
            Sort = true;
            return;
        }
    }
    std::vector<Card*> cards = shownCards();
    // An exchange sort into ascending Index, although the comparison looks reversed, because j
    // runs over the whole list. For 5, 2, 9 the first pass gives 9, 2, 5, the second 2, 9, 5 and
    // the third 2, 5, 9. Equal indexes are not exchanged with each other.
    for (std::size_t i = 0; i < cards.size(); ++i) {
        for (std::size_t j = 0; j < cards.size(); ++j) {
            if (cards[i]->Index >= cards[j]->Index) continue;
            engine::Node& a = cards[i]->node();
            engine::Node& b = cards[j]->node();
            // Both positions are read before either node moves, because the first move shifts the
            // nodes between them. The second move shifts those back, so only the two cards change
            // places. The list is swapped as well to stay in step with the row.
            const int indexA = a.siblingIndex();
            const int indexB = b.siblingIndex();
            a.setSiblingIndex(indexB);
            b.setSiblingIndex(indexA);
            std::swap(cards[i], cards[j]);
        }
    }
    // A separator goes in wherever the suit changes between neighbours. Suits 1, 1, 2 get one,
    // before the third card.
    for (std::size_t i = 1; i < cards.size(); ++i) {
        if (cards[i]->family == cards[i - 1]->family) continue;
        // Without a free space the break is skipped.
        if (engine::Node* space = takeFreeSpace()) placeBefore(*space, cards[i]->node());
    }
    Sort = true;
    ManagerGroup();
}

std::vector<Card*> CardHolderScript::sortedGroup(std::vector<Card*> cards) const {
    // Orders by descending cardSelectionID, which grows with each selection, so the latest
    // selected card comes first.
    for (std::size_t i = 0; i < cards.size(); ++i)
        for (std::size_t j = i + 1; j < cards.size(); ++j)
            if (cards[i]->cardSelectionID < cards[j]->cardSelectionID) std::swap(cards[i], cards[j]);
    return cards;
}

void CardHolderScript::onArrangeGroup() {
    // The separator goes to the front first, and the selected cards are then moved ahead of it,
    // which closes them off as a group. In a row A B C D with B and then D selected, the result is
    // B D, separator, A C. If no separator is free, the row stays as it is, the maxGroup notice
    // appears, and the selections are cleared when it hides.
    if (!addSpaceAtPosition(0)) {
        if (maxGroup) maxGroup->setActive(true);
        Invoke("HideMaxGroup", kMaxGroupSeconds, [this] {
            clearSelections();
            if (maxGroup) maxGroup->setActive(false);
        });
    } else {
        std::vector<Card*> selected;
        for (Card* card : shownCards())
            if (card->isSelected) selected.push_back(card);
        // Latest selection first, each moved to the front: the first selected ends up leftmost.
        for (Card* card : sortedGroup(std::move(selected))) card->node().setAsFirstSibling();
        clearSelections();
    }
    ManagerGroup();
}

void CardHolderScript::ManagerGroup() {
    // While a card is held the row is still changing, so no rebuild is queued.
    if (Draggable::Hold || !hasNode()) return;
    int cardSlots = 0;
    // Hidden card widgets count too, so this tests how many cards are children of the holder, not
    // how many are shown.
    for (const auto& slot : node().children())
        if (slot->getComponent<Card>()) ++cardSlots;
    if (cardSlots < kCardsForStrips || groupRebuildQueued_) return;
    // The strips are placed from the cards' positions, which are final only at the end of the frame.
    // Owned by the holder, so the call is cancelled if the holder is destroyed before the frame ends.
    groupRebuildQueued_ = true;
    engine().atEndOfFrame(this, [this] {
        // Requests made within one frame share a single rebuild. The flag is cleared before the
        // work starts, so a request made during the rebuild can queue another.
        groupRebuildQueued_ = false;
        if (!_cardManager || !hasNode()) return;
        std::vector<engine::Node*> slots;
        for (const auto& slot : node().children()) slots.push_back(slot.get());
        _cardManager->CreateGroup(slots);
    });
}

// ---- what goes to the server and to the table ----------------------------------------------------

void CardHolderScript::onSendGroupData() {
    if (!hasNode()) return;
    // The text is written directly, keys in their order and every id a JSON string: ids and the
    // separator are plain integers, so nothing needs escaping, and a JSON array of fourteen strings
    // would cost an allocation per card on every discard.
    std::string values;
    // Eight characters per entry is an estimate that includes the quotes and comma. Longer ids
    // only make the string grow.
    values.reserve(8 * (kCards + kSpaceSlots));
    int cards = 0;
    const auto append = [&values](const std::string_view id) {
        if (!values.empty()) values += ',';
        values += '"';
        values += id;
        values += '"';
    };
    for (const auto& child : node().children()) {
        engine::Node* slot = child.get();
        if (!slot->activeSelf() || slot->destroyed()) continue;
        // Separators are sent inline as group breaks: cards 4 and 9, a break and card 17 become
        // "4","9","-1","17".
        if (isSpace(*slot)) {
            append(kSpaceId);
            continue;
        }
        Card* card = cardFor(*slot);
        if (!card) continue;
        char id[16];
        // A 32-bit integer needs at most 11 characters with its sign, so the conversion always
        // fits in the buffer.
        const auto written = std::to_chars(id, id + sizeof id, card->CardID);
        append(std::string_view(id, static_cast<std::size_t>(written.ptr - id)));
        // The card being dragged keeps ignoring touches until its drag ends.
        if (&card->node() == slot) slot->touchable = true;
        ++cards;
    }
    // Only a row with at least 13 cards is sent, so a partly filled hand does not reach the
    // server. Separators do not count towards this number. ResetCardValue runs in either case.
    if (cards >= kCardsWorthSending) {
        std::string text;
        text.reserve(values.size() + 48);
        text += "{\"";
        text += Tags::TAG;
        text += "\":\"";
        text += ClientTags::UPDATE_CARD;
        text += "\",\"";
        text += Tags::VALUE;
        text += "\":[";
        text += values;
        text += "]}";
        Debug::Log("Sending Cards " + text);
        TableCommands::SendGroupDetail(text);
    } else {
        Debug::Log("Not Updated");
    }
    ResetCardValue();
}

void CardHolderScript::ResetCardValue() {
    if (!hasNode()) return;
    for (Card* card : CardArray) {
        if (!card) continue;
        const Draggable* drag = card->node().getComponent<Draggable>();
        // A card in a drag is left alone, since restoring its touch or parent would interrupt the
        // drag. The other cards become touchable and return to the holder if they were left under
        // another parent.
        if (drag && drag->dragging()) continue;
        card->node().touchable = true;
        if (card->node().parent() != &node()) card->node().setParent(node());
    }
}

void CardHolderScript::CalculatePoint() {
    std::vector<CardSuit> verdicts;
    std::vector<Card*> group;
    // A number of separators n splits the row into at most n + 1 groups.
    verdicts.reserve(kSpaceSlots + 1);
    group.reserve(kCards);
    for (engine::Node* slot : shownSlots()) {
        if (isSpace(*slot)) {
            // Each separator closes the group before it, even an empty one, so validation can
            // receive an empty list here. The last group has no separator after it and is added
            // below only if it has cards.
            verdicts.push_back(GameRules::GroupValidation(group));
            group.clear();
            continue;
        }
        Card* card = cardFor(*slot);
        if (!card) continue;
        if (&card->node() == slot) slot->touchable = true;
        group.push_back(card);
    }
    if (!group.empty()) verdicts.push_back(GameRules::GroupValidation(group));
    // The total is raised on each timer tick, whether or not it has changed, and also for an empty
    // row.
    onUpdateGamePoint.raise(HandPoints::total(verdicts));
}

}  // namespace Pellora
