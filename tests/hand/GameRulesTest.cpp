#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "hand/Card.h"
#include "hand/GameRules.h"
#include "hand/HandLineParser.h"

namespace {

using Pellora::Card;
using Pellora::CardSuit;
using Pellora::GameRules;

// Plain cards for one group written as the rules tool reads them ("QH KH AH", "7S 9D*", "PJ*").
struct Group {
    std::deque<Card> cards;
    std::vector<Card*> members;

    explicit Group(const std::string& text) {
        if (text.empty()) return;
        const auto hand = HandLineParser::parse(text);
        if (!hand.ok || hand.groups.size() != 1) throw std::invalid_argument("bad group " + text);
        for (const CardSet& record : hand.groups.front()) {
            Card& card = cards.emplace_back();
            card.assignCard(record.index, record.ID, record.rank, record.suit, record.joker);
            members.push_back(&card);
        }
    }
    std::vector<int> ranks() const {
        std::vector<int> out;
        for (const Card& card : cards) out.push_back(card.Number);
        return out;
    }
};

struct Case {
    const char* group;
    std::int32_t type;
    std::int32_t points;
};

TEST(GameRulesTest, JudgesEveryKindOfGroupAndAlwaysPutsTheAcesBack) {
    const Case cases[] = {
        {"QH KH AH", CardSuit::PURE, 30},  // ace high after a picture card
        {"JH QH KH AH", CardSuit::PURE, 40},
        {"AH 2H 3H", CardSuit::PURE, 15},         // ace low
        {"KH AH 2H", CardSuit::INVALID, 22},      // no wrap-around
        {"KH AH 2H 5S*", CardSuit::INVALID, 22},  // a joker cannot bridge the wrap either
        {"QH AH 5S*", CardSuit::IMPURE, 20},      // ace high, the joker stands for the king
        {"AH 2H 5S*", CardSuit::IMPURE, 12},      // ace low, the joker pays for the rank below
        {"5H 6H 9S*", CardSuit::IMPURE, 11},      // a joker of another suit
        {"5H 7H 9S*", CardSuit::IMPURE, 12},      // one gap, one joker
        {"5H 8H 9S*", CardSuit::INVALID, 13},     // two gaps, one joker
        {"5H 6H* 8H 9S*", CardSuit::IMPURE, 13},  // a joker at its own place is paid for as well
        {"4C 5C* 6C", CardSuit::PURE, 10},        // a wild card at its natural place
        {"AH* 2H 3H", CardSuit::PURE, 5},
        {"QH KH AH*", CardSuit::PURE, 20},  // the wild ace raised with the others
        {"7S 7H 7D", CardSuit::SET, 21},
        {"7S 7H 9D*", CardSuit::SET, 14},
        {"7S 7H 7D 7C 8S* 9D*", CardSuit::SET, 28},  // sets have no size limit
        {"7S 7S 7H", CardSuit::INVALID, 21},         // the same card twice (two decks)
        {"7S 7S 7S", CardSuit::PURE, 21},            // one rank and one suit three times
        {"9D* 9C* 4H", CardSuit::IMPURE, 4},         // jokers plus one card
        {"PJ* PJ* PJ*", CardSuit::PURE, 0},          // all jokers of rank 0 and suit 0
        {"2D* 5S* 9H*", CardSuit::IMPURE, 0},        // all jokers otherwise
        {"KS 2D", CardSuit::INVALID, 12},            // two cards are never a meld
        {"2C 9D KS AH", CardSuit::INVALID, 31},
        {"PJ 5C 9H", CardSuit::INVALID, 14},  // an unflagged printed joker adds nothing
        {"KS KH KD KC QS QH QD QC JS", CardSuit::INVALID, 80},
        {"", CardSuit::INVALID, 0},
    };
    for (const Case& c : cases) {
        Group group(c.group);
        const std::vector<int> before = group.ranks();
        const CardSuit verdict = GameRules::GroupValidation(group.members);
        EXPECT_EQ(verdict.getType(), c.type) << c.group;
        EXPECT_EQ(verdict.getPoint(), c.points) << c.group;
        EXPECT_EQ(verdict.isValid(), c.type != CardSuit::INVALID) << c.group;
        EXPECT_EQ(verdict.isSequence(), c.type == CardSuit::PURE || c.type == CardSuit::IMPURE) << c.group;
        EXPECT_EQ(group.ranks(), before) << c.group << ": every raised ace is back at rank 1";
    }
}

TEST(GameRulesTest, CountsOnlyRealRanksAndCapsAtEighty) {
    Card unassigned;  // a fresh card holds -2
    Card notGiven(-1, 2);
    Card ten(10, 1);
    Card damaged(-50, 3);
    Card raisedAce(14, 2);
    const std::vector<Card*> group{&unassigned, &notGiven, &ten, &damaged, &raisedAce};
    EXPECT_EQ(GameRules::getPoints(group), 20);

    Card huge(2147483647, 1);
    Card low(-2147483647 - 1, 1);
    const std::vector<Card*> extremes{&huge, &low, &ten};
    EXPECT_FALSE(GameRules::isSequenceValid(extremes, GameRules::getMaxCardNumber(extremes)));
    EXPECT_FALSE(GameRules::isSequenceValidWithJoker(extremes, -2147483647 - 1));
    EXPECT_EQ(GameRules::GroupValidation(extremes).getType(), CardSuit::INVALID);
}

}  // namespace
