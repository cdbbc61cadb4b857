/*
 * Judges a group of cards as a pure sequence, impure sequence, set or invalid group, and adds up
 * its points. GroupValidation runs the small tests in a fixed order and hands the outcome to
 * verdict. The cards are the caller's own objects, and an ace beside a picture card is raised from
 * 1 to 14 in place for the sequence tests. AceRestorer undoes that on return, so nothing else may
 * rely on these ranks while a validation runs.
 */
#include "hand/GameRules.h"

#include <algorithm>

namespace Pellora {

namespace {

// Validation raises aces in place; this puts every one of them back however validation ends.
class AceRestorer {
public:
    // Holds only a view, so the caller's array of pointers must outlive it. Copying is off because
    // a copy's destructor would lower the aces while validation still needs them high.
    explicit AceRestorer(CardGroup group) : group_(group) {}
    AceRestorer(const AceRestorer&) = delete;
    AceRestorer& operator=(const AceRestorer&) = delete;
    ~AceRestorer() { GameRules::resetAceCardValue(group_); }

private:
    CardGroup group_;
};

// Null for an empty or all-joker group, which getSuitType and getSetNumber turn into 0.
const Card* firstNonJoker(CardGroup group) {
    for (const Card* card : group)
        if (!card->Joker) return card;
    return nullptr;
}

// The points are the plain card sum for valid groups too. This may run while aces stand at 14,
// which changes nothing, since getPoints counts an ace as 10 at either rank.
CardSuit verdict(std::int32_t type, CardGroup group) {
    CardSuit result;
    result.setType(type);
    result.setValid(type != CardSuit::INVALID);
    result.setSequence(type == CardSuit::PURE || type == CardSuit::IMPURE);
    result.setPoint(GameRules::getPoints(group));
    return result;
}

}  // namespace

std::int32_t GameRules::getPoints(CardGroup cardSet) {
    std::int32_t sum = 0;
    for (const Card* card : cardSet) {
        // Ranks below zero (an unassigned card, a damaged record) are not cards that count.
        if (card->Joker || card->Number < 0) continue;
        // Ranks 2 to 10 count their number, aces and pictures 10: A, K and 7 give 10 + 10 + 7 =
        // 27.
        sum += card->Number <= 10 && card->Number != kAceLow ? card->Number : 10;
        // Stopping inside the loop also keeps the sum below 90, so a long group cannot overflow
        // it.
        if (sum >= kPointCap) return kPointCap;
    }
    return sum;
}

std::int32_t GameRules::numberOfJoker(CardGroup cardSet) {
    return static_cast<std::int32_t>(
        std::count_if(cardSet.begin(), cardSet.end(), [](const Card* c) { return c->Joker; }));
}

// True with at most one real card. An empty group passes as well, so GroupValidation turns short
// groups away first.
bool GameRules::CheckJokerTwoGroup(CardGroup cardSet) {
    const auto jokers = static_cast<std::size_t>(numberOfJoker(cardSet));
    return jokers == cardSet.size() || jokers + 1 == cardSet.size();
}

std::int32_t GameRules::getSuitType(CardGroup CardSet) {
    const Card* card = firstNonJoker(CardSet);
    return card ? card->family : 0;
}

std::int32_t GameRules::getSuitNumber(CardGroup CardSet) { return getSuitType(CardSet); }

std::int32_t GameRules::getSetNumber(CardGroup CardSet) {
    const Card* card = firstNonJoker(CardSet);
    return card ? card->Number : 0;
}

bool GameRules::isDuplecateCardWithJoker(CardGroup CardSet) {
    for (std::size_t i = 0; i < CardSet.size(); ++i) {
        if (CardSet[i]->Joker) continue;
        for (std::size_t j = i + 1; j < CardSet.size(); ++j)
            if (!CardSet[j]->Joker && CardSet[j]->Number == CardSet[i]->Number &&
                CardSet[j]->family == CardSet[i]->family)
                return true;
    }
    return false;
}

// Real cards must share a rank and differ in suit, with jokers filling in: 7D, 7H and a joker
// pass, while 7D, 7D, 7H fail on the duplicate.
bool GameRules::isGroupSet(CardGroup CardSet) {
    if (isDuplecateCardWithJoker(CardSet)) return false;
    const std::int32_t rank = getSetNumber(CardSet);
    return std::all_of(CardSet.begin(), CardSet.end(), [rank](const Card* c) { return c->Joker || c->Number == rank; });
}

bool GameRules::isGroupSameCardSet(CardGroup CardSet) {
    const std::int32_t rank = getSetNumber(CardSet);
    const std::int32_t suit = getSuitNumber(CardSet);
    return std::all_of(CardSet.begin(), CardSet.end(),
                       [rank, suit](const Card* c) { return c->Number == rank && c->family == suit; });
}

bool GameRules::isSameSuit(CardGroup CardSet) {
    if (CardSet.empty()) return true;
    const std::int32_t suit = CardSet.front()->family;
    return std::all_of(CardSet.begin(), CardSet.end(), [suit](const Card* c) { return c->family == suit; });
}

bool GameRules::isSameSuitWithJoker(CardGroup CardSet) {
    const std::int32_t suit = getSuitType(CardSet);
    return std::all_of(CardSet.begin(), CardSet.end(), [suit](const Card* c) { return c->Joker || c->family == suit; });
}

bool GameRules::findAPicCard(CardGroup CardSet, std::int64_t index) {
    return std::any_of(CardSet.begin(), CardSet.end(),
                       [index](const Card* c) { return !c->Joker && c->Number == index; });
}

// The ace may itself be a joker here, but the picture card must be a real one.
bool GameRules::isQueenSetWithAce(CardGroup CardSet) {
    const bool ace = std::any_of(CardSet.begin(), CardSet.end(), [](const Card* c) { return c->Number == kAceLow; });
    return ace && (findAPicCard(CardSet, 13) || findAPicCard(CardSet, 12) || findAPicCard(CardSet, 11));
}

bool GameRules::isQueenSetWithAceWithJoker(CardGroup CardSet) {
    const bool ace = findAPicCard(CardSet, kAceLow);
    const bool picture =
        std::any_of(CardSet.begin(), CardSet.end(), [](const Card* c) { return !c->Joker && c->Number > 10; });
    return ace && picture;
}

std::int32_t GameRules::getMaxCardNumber(CardGroup CardSet) {
    if (CardSet.empty()) return 0;
    std::int32_t max = CardSet.front()->Number;
    for (const Card* card : CardSet) max = std::max(max, card->Number);
    return max;
}

// Leaves jokers out, as their own face must not set the top of the run: 5 and 6 with a joker
// showing K give 6, not 13. The flag lets the first real card replace the starting 0 even when its
// rank is lower.
std::int32_t GameRules::getMaxCardNumberWithJoker(CardGroup CardSet) {
    bool any = false;
    std::int32_t max = 0;
    for (const Card* card : CardSet) {
        if (card->Joker) continue;
        max = any ? std::max(max, card->Number) : card->Number;
        any = true;
    }
    return max;
}

void GameRules::changeAceCardValue(CardGroup CardSet) {
    for (Card* card : CardSet)
        if (card->Number == kAceLow) card->Number = kAceHigh;
}

// Goes by rank alone and keeps no record of what was raised, so 14 must not be in use as a rank
// outside validation.
void GameRules::resetAceCardValue(CardGroup CardSet) {
    for (Card* card : CardSet)
        if (card->Number == kAceHigh) card->Number = kAceLow;
}

bool GameRules::getCardInSet(CardGroup CardSet, std::int64_t number, std::int32_t suit) {
    return std::any_of(CardSet.begin(), CardSet.end(),
                       [number, suit](const Card* c) { return c->Number == number && c->family == suit; });
}

bool GameRules::isCardJoker(CardGroup CardSet, std::int64_t number, std::int32_t suit) {
    return std::any_of(CardSet.begin(), CardSet.end(),
                       [number, suit](const Card* c) { return c->Joker && c->Number == number && c->family == suit; });
}

// Ranks are walked in 64 bits so that a damaged rank near the integer limits cannot overflow.
bool GameRules::isSequenceValid(CardGroup CardSet, std::int32_t max) {
    const std::int32_t suit = getSuitType(CardSet);
    // Asks for as many different ranks as there are cards, going down from max. Q, K and an ace at
    // 14 are checked as 14, 13, 12. A duplicate leaves some rank unfound: 5, 5, 6 fails at 4.
    for (std::size_t k = 0; k < CardSet.size(); ++k)
        if (!getCardInSet(CardSet, std::int64_t{max} - static_cast<std::int64_t>(k), suit)) return false;
    return true;
}

bool GameRules::isSequenceValidWithJoker(CardGroup CardSet, std::int32_t max) {
    const std::int32_t jokers = numberOfJoker(CardSet);
    const std::int32_t suit = getSuitType(CardSet);
    std::int32_t paid = 0;
    // A rank that is missing, or whose face a joker carries, costs one joker, and the total cost
    // must equal the jokers held. 5, 7 and an off-suit joker are checked as 7, 6, 5; only 6 costs,
    // so 1 = 1 passes. 5, 9 and that joker are checked as 9, 8, 7 and cost 2, so they fail.
    for (std::size_t k = 0; k < CardSet.size(); ++k) {
        const std::int64_t rank = std::int64_t{max} - static_cast<std::int64_t>(k);
        if (getCardInSet(CardSet, rank, suit)) {
            if (isCardJoker(CardSet, rank, suit)) ++paid;
        } else {
            ++paid;
        }
    }
    return paid == jokers;
}

CardSuit GameRules::GroupValidation(CardGroup CardSet) {
    if (CardSet.size() < 3) return verdict(CardSuit::INVALID, CardSet);
    AceRestorer restoreAces(CardSet);
    // Must come before the set test, which rejects identical cards: 7H, 7H, 7H is pure here but a
    // duplicate there.
    if (isGroupSameCardSet(CardSet)) return verdict(CardSuit::PURE, CardSet);
    if (CheckJokerTwoGroup(CardSet)) return verdict(CardSuit::IMPURE, CardSet);
    if (isGroupSet(CardSet)) return verdict(CardSuit::SET, CardSet);
    // In a group of one suit, jokers are first tried as their own face, so 5H, a joker 6H and 7H
    // are pure. Only when that fails do they stand in for other ranks, which makes the sequence
    // impure.
    if (isSameSuit(CardSet)) {
        if (isQueenSetWithAce(CardSet)) changeAceCardValue(CardSet);
        if (isSequenceValid(CardSet, getMaxCardNumber(CardSet))) return verdict(CardSuit::PURE, CardSet);
        if (isQueenSetWithAceWithJoker(CardSet)) changeAceCardValue(CardSet);
        if (isSequenceValidWithJoker(CardSet, getMaxCardNumberWithJoker(CardSet)))
            return verdict(CardSuit::IMPURE, CardSet);
    } else if (isSameSuitWithJoker(CardSet)) {
        if (isQueenSetWithAce(CardSet)) changeAceCardValue(CardSet);
        if (isSequenceValidWithJoker(CardSet, getMaxCardNumberWithJoker(CardSet)))
            return verdict(CardSuit::IMPURE, CardSet);
    }
    return verdict(CardSuit::INVALID, CardSet);
}

}  // namespace Pellora
