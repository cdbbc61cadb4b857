#pragma once
#include <cstdint>
#include <span>

#include "engine/Component.h"
#include "hand/Card.h"
#include "hand/CardSuit.h"

namespace Pellora {

// A group as the player arranged it, left to right. The rules read the cards through pointers, so a
// caller keeps its own storage and the rules allocate nothing but the verdict.
using CardGroup = std::span<Card* const>;

// The device's judgement of a group of the hand: pure sequence, impure sequence, set or invalid, and
// the points it counts. Only a guide for the player; the server's verdicts decide. A card is a joker
// here exactly when its own joker flag says so.
class GameRules : public engine::Component {
public:
    static constexpr std::int32_t kPointCap = 80;
    static constexpr std::int32_t kAceLow = 1;
    static constexpr std::int32_t kAceHigh = 14;

    static std::int32_t getPoints(CardGroup cardSet);
    static std::int32_t numberOfJoker(CardGroup cardSet);
    static bool CheckJokerTwoGroup(CardGroup cardSet);
    static std::int32_t getSuitType(CardGroup CardSet);
    static std::int32_t getSuitNumber(CardGroup CardSet);
    static std::int32_t getSetNumber(CardGroup CardSet);
    static bool isDuplecateCardWithJoker(CardGroup CardSet);
    static bool isGroupSet(CardGroup CardSet);
    static bool isGroupSameCardSet(CardGroup CardSet);
    static bool isSameSuit(CardGroup CardSet);
    static bool isSameSuitWithJoker(CardGroup CardSet);
    static bool findAPicCard(CardGroup CardSet, std::int64_t index);
    static bool isQueenSetWithAce(CardGroup CardSet);
    static bool isQueenSetWithAceWithJoker(CardGroup CardSet);
    static std::int32_t getMaxCardNumber(CardGroup CardSet);
    static std::int32_t getMaxCardNumberWithJoker(CardGroup CardSet);
    static void changeAceCardValue(CardGroup CardSet);
    static void resetAceCardValue(CardGroup CardSet);
    static bool getCardInSet(CardGroup CardSet, std::int64_t number, std::int32_t suit);
    static bool isCardJoker(CardGroup CardSet, std::int64_t number, std::int32_t suit);
    static bool isSequenceValid(CardGroup CardSet, std::int32_t max);
    static bool isSequenceValidWithJoker(CardGroup CardSet, std::int32_t max);
    static CardSuit GroupValidation(CardGroup CardSet);
};

}  // namespace Pellora
