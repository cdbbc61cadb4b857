#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "hand/BotStrategy.h"
#include "hand/Card.h"
#include "hand/GameRules.h"
#include "hand/HandLineParser.h"
#include "hand/HandPoints.h"
#include "hand/HandSolver.h"
#include "link/FaceCode.h"

namespace {

using Pellora::BotStrategy;
using Pellora::Card;
using Pellora::CardSuit;
using Pellora::GameRules;
using Pellora::HandPoints;
using Pellora::HandSolver;

bool isJoker(int face, int wild) { return face == FaceCode::kPrintedJoker || FaceCode::rankOf(face) == wild; }

// Face codes of a hand written as the rules tool reads it; the "|" between groups is only for the reader.
std::vector<std::int32_t> faces(const std::string& line) {
    const auto hand = HandLineParser::parse(line);
    if (!hand.ok) throw std::invalid_argument(line + ": " + hand.error);
    std::vector<std::int32_t> out;
    for (const auto& group : hand.groups)
        for (const CardSet& card : group) out.push_back(card.index);
    return out;
}

// GameRules' verdict on some cards of a hand, read through plain Card values.
CardSuit verdictOf(const std::vector<std::int32_t>& hand, const std::vector<std::int32_t>& positions, int wild) {
    std::deque<Card> cards;
    std::vector<Card*> members;
    for (std::int32_t p : positions) {
        const int face = hand.at(static_cast<std::size_t>(p));
        members.push_back(&cards.emplace_back(FaceCode::rankOf(face), FaceCode::suitOf(face), isJoker(face, wild)));
    }
    return GameRules::GroupValidation(members);
}

int cardPoints(int face, int wild) {
    if (isJoker(face, wild)) return 0;
    const int rank = FaceCode::rankOf(face);
    return rank == 1 || rank > 10 ? 10 : rank;
}

// What the hand itself would show for the arrangement: each group judged by GameRules, each card left
// out a group of its own, the total by HandPoints. Also checks that every card is used exactly once
// and that every group is the meld the solver says it is.
int checkArrangement(const std::vector<std::int32_t>& hand, int wild, const HandSolver::Arrangement& a,
                     const std::string& name) {
    std::vector<int> seen(hand.size(), 0);
    std::vector<CardSuit> verdicts;
    EXPECT_EQ(a.kinds.size(), a.groups.size()) << name;
    int pure = 0;
    int sequences = 0;
    for (std::size_t g = 0; g < a.groups.size(); ++g) {
        for (std::int32_t p : a.groups[g]) ++seen.at(static_cast<std::size_t>(p));
        const CardSuit v = verdictOf(hand, a.groups[g], wild);
        EXPECT_TRUE(v.isValid()) << name << " group " << g;
        if (g < a.kinds.size()) {
            EXPECT_EQ(v.getType(), a.kinds[g]) << name << " group " << g;
        }
        pure += v.getType() == CardSuit::PURE ? 1 : 0;
        sequences += v.isSequence() ? 1 : 0;
        verdicts.push_back(v);
    }
    for (std::int32_t p : a.ungrouped) {
        ++seen.at(static_cast<std::size_t>(p));
        verdicts.push_back(verdictOf(hand, {p}, wild));
    }
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], 1) << name << " card " << i;
    const int points = HandPoints::total(verdicts);
    EXPECT_EQ(a.points, points) << name;
    const std::size_t left = hand.size() == 14 ? 1 : 0;
    EXPECT_EQ(a.declarable, pure >= 1 && sequences >= 2 && a.ungrouped.size() <= left) << name;
    return points;
}

// An exhaustive answer to compare with: every subset of up to six cards that GameRules calls a meld,
// and every partition of the hand into such melds and single cards.
class Reference {
public:
    Reference(const std::vector<std::int32_t>& hand, int wild) : hand_(hand), wild_(wild), n_(hand.size()) {
        byLowest_.resize(n_);
        for (std::uint32_t mask = 1; mask < (1u << n_); ++mask) {
            const int size = std::popcount(mask);
            if (size < 3 || size > 6) continue;
            std::vector<std::int32_t> positions;
            int points = 0;
            for (std::size_t i = 0; i < n_; ++i)
                if (mask & (1u << i)) {
                    positions.push_back(static_cast<std::int32_t>(i));
                    points += cardPoints(hand[i], wild);
                }
            const CardSuit v = verdictOf(hand, positions, wild);
            if (!v.isValid()) continue;
            byLowest_[static_cast<std::size_t>(std::countr_zero(mask))].push_back({mask, v.getType()});
            if (v.getType() == CardSuit::PURE) heaviestPure_ = std::max(heaviestPure_, points);
        }
        for (std::size_t i = 0; i < n_; ++i) total_ += cardPoints(hand[i], wild);
    }

    // Fewest points the hand can count (before the cap).
    int points() {
        const int full = fullCount((1u << n_) - 1);
        const int single = heaviestPure_ >= 0 ? total_ - heaviestPure_ : 1 << 20;
        return std::min({full, single, total_});
    }
    // The fewest points of the cards out of melds, with a pure sequence and a second sequence.
    int fullCount(std::uint32_t cards) {
        memo_.assign((1u << n_) * 6, -1);
        return full(cards, 0, 0);
    }

private:
    struct Group {
        std::uint32_t mask;
        int type;
    };
    int full(std::uint32_t left, int pure, int sequences) {
        if (left == 0) return pure && sequences >= 2 ? 0 : 1 << 20;
        int& slot = memo_[left * 6 + static_cast<std::uint32_t>(pure * 3 + sequences)];
        if (slot >= 0) return slot;
        const auto low = static_cast<std::size_t>(std::countr_zero(left));
        int best = cardPoints(hand_[low], wild_) + full(left & ~(1u << low), pure, sequences);
        for (const Group& g : byLowest_[low]) {
            if ((g.mask & left) != g.mask) continue;
            const int p = pure | (g.type == CardSuit::PURE ? 1 : 0);
            const int s = std::min(2, sequences + (g.type == CardSuit::SET ? 0 : 1));
            best = std::min(best, full(left & ~g.mask, p, s));
        }
        return slot = best;
    }

    const std::vector<std::int32_t>& hand_;
    int wild_;
    std::size_t n_;
    std::vector<std::vector<Group>> byLowest_;
    std::vector<int> memo_;
    int heaviestPure_ = -1;
    int total_ = 0;
};

struct SolverCase {
    const char* hand;
    int wild;
    int points;
    bool declarable;
};

TEST(HandSolverTest, FindsTheFewestPointsOfHandsWrittenOut) {
    const SolverCase cases[] = {
        // Declarable: pure run, a run with a joker, sets.
        {"AH 2H 3H | 5C 6C 7C 8C | 9S 9D 9C | KD KH KS", 4, 0, true},
        {"QH KH AH | 4C 5C 7S* 6C | 7H 7D 7C | 2D 3D 4D", 7, 0, true},
        // A joker at its own place keeps the run pure.
        {"4C 5C* 6C | 9D 9H 9S | JS QS KS | 2H 2D 5H* | 8C", 5, 4, false},  // both jokers into 4C..8C
        {"4C 5C* 6C | 9D 9H 9S | JS QS KS | 2H 2D 5H* 2C", 5, 0, true},
        // No pure run: every card counts.
        {"2H 5D 8S JC | 3C 6H 9D QS | 4S 7C 10H KD AS", 12, 80, false},
        {"2H 4H 6H 8H | 3C 5C 7C | 2D 4D 6D | 9S JS KS", 1, 76, false},
        // A pure run alone: all else counts, sets too.
        {"2H 3H 4H | 9S 9D 9C | 2C 5D 7S JC 3D 4S 8C", 6, 66, false},
        // Pure and impure: only the loose cards count, so the joker goes where it holds most.
        {"2H 3H 4H | 6S 8S PJ | 9C 9D | 2C 5D JC QD KS", 1, 50, false},
        // Ace low and high, never around the corner.
        {"KH AH 2H | 3S 4S 5S | 6D 7D* 8D | 9C 10C JC | QS", 7, 26, false},  // 7D* stands for QH
        {"QH KH AH | AS 2S 3S | 6D 7D* 8D | 9C 10C JC | QS", 7, 10, false},
        // Two decks: the same card twice, and jokers only.
        {"7S 7S 7H 7D | 9S 10S JS | 4D 5D 6D | 2C 3C 4C", 13, 7, false},
        {"7S 7S 7H 7D | 8S 9S 10S | 4D 5D 6D | 3C* 3H* 3S*", 3, 0, true},
        {"7S 7H 7D 7C | 8S 9S 10S | 4D 4H 4C | 3C* 3H* PJ", 3, 0, true},  // the jokers' own run is the second
        // 14 cards: 13 declared and one left; the lightest card is the one left.
        {"AH 2H 3H | 5C 6C 7C 8C | 9S 9D 9C | KD KH KS | QD", 4, 10, true},
        {"AH 2H 3H | 5C 6C 7C 8C | 9S 9D 9C | KD KH KS | 4D*", 4, 0, true},
        {"AH 2H 3H 4H | 5C 6C 7C 8C | 9S 9D 9C | KD KH KS", 10, 0, true},
        {"2H 5D 8S JC | 3C 6H 9D QS | 4S 7C 10H KD AS | 2S", 12, 80, false},
    };
    for (const SolverCase& c : cases) {
        const std::vector<std::int32_t> hand = faces(c.hand);
        const HandSolver::Arrangement a = HandSolver::best(hand, c.wild);
        EXPECT_EQ(a.points, c.points) << c.hand;
        EXPECT_EQ(a.declarable, c.declarable) << c.hand;
        checkArrangement(hand, c.wild, a, c.hand);
        Reference reference(hand, c.wild);
        if (hand.size() == 13) {
            EXPECT_EQ(a.points, std::min(80, reference.points())) << c.hand;
        }
    }
}

std::vector<std::int32_t> randomHand(std::mt19937& rng, std::size_t size, int& wild, int maxJokers) {
    std::vector<std::int32_t> deck;
    for (int d = 0; d < 2; ++d)
        for (int f = FaceCode::kFirst; f <= FaceCode::kLast; ++f) deck.push_back(f);
    for (;;) {
        wild = std::uniform_int_distribution<int>(1, 13)(rng);
        std::shuffle(deck.begin(), deck.end(), rng);
        std::vector<std::int32_t> hand(deck.begin(), deck.begin() + static_cast<std::ptrdiff_t>(size));
        const auto jokers = std::count_if(hand.begin(), hand.end(), [wild](int f) { return isJoker(f, wild); });
        if (jokers <= maxJokers) return hand;
    }
}

std::string written(const std::vector<std::int32_t>& hand, int wild) {
    std::string out = "wild " + std::to_string(wild) + ":";
    for (std::int32_t f : hand) out += " " + std::to_string(f);
    return out;
}

// Every meld the solver forms is the meld GameRules sees, the points are the hand's own count, and they
// are the fewest any partition of the hand reaches.
TEST(HandSolverTest, RandomHandsAgreeWithTheRulesAndWithAnExhaustiveSearch) {
    std::mt19937 rng(20261223);
    for (int round = 0; round < 3000; ++round) {
        int wild = 0;
        const std::size_t size = round % 2 ? 14 : 13;
        const std::vector<std::int32_t> hand = randomHand(rng, size, wild, round % 5 == 0 ? 14 : 4);
        const std::string name = written(hand, wild);
        const HandSolver::Arrangement a = HandSolver::best(hand, wild);
        checkArrangement(hand, wild, a, name);
        if (round % 10 != 0 || ::testing::Test::HasFailure()) continue;
        Reference reference(hand, wild);
        if (size == 13) {
            EXPECT_EQ(a.points, std::min(80, reference.points())) << name;
            EXPECT_EQ(a.declarable, reference.fullCount((1u << 13) - 1) == 0) << name;
            continue;
        }
        // Fourteen cards: declarable when all of them, or all but one, can be declared; then the
        // lightest card is left.
        int leftPoints = reference.fullCount((1u << 14) - 1) == 0 ? 0 : 1 << 20;
        for (std::size_t i = 0; i < 14; ++i)
            if (reference.fullCount(((1u << 14) - 1) & ~(1u << i)) == 0)
                leftPoints = std::min(leftPoints, cardPoints(hand[i], wild));
        EXPECT_EQ(a.declarable, leftPoints < (1 << 20)) << name;
        EXPECT_EQ(a.points, a.declarable ? leftPoints : std::min(80, reference.points())) << name;
    }
}

// Many jokers (as with more decks): still only melds the rules accept, counted as the hand counts them.
TEST(HandSolverTest, HandsFullOfJokersStayValid) {
    std::mt19937 rng(5);
    for (int round = 0; round < 400; ++round) {
        int wild = 0;
        std::vector<std::int32_t> hand = randomHand(rng, round % 2 ? 14 : 13, wild, 14);
        const int jokers = 5 + round % 8;
        for (int k = 0; k < jokers; ++k) hand[static_cast<std::size_t>(k)] = k % 3 ? FaceCode::of(wild, 1 + k % 4) : 53;
        const std::string name = written(hand, wild);
        const HandSolver::Arrangement a = HandSolver::best(hand, wild);
        checkArrangement(hand, wild, a, name);
    }
}

TEST(HandSolverTest, RefusesWhatIsNotAHand) {
    std::vector<std::int32_t> tooMany(15, 2);
    EXPECT_THROW(HandSolver::best(tooMany, 5), std::invalid_argument);
    std::vector<std::int32_t> badFace = faces("AH 2H 3H 4H 5H 6H 7H 8H 9H 10H JH QH KH");
    badFace[3] = 54;
    EXPECT_THROW(HandSolver::best(badFace, 5), std::invalid_argument);
    badFace[3] = 0;
    EXPECT_THROW(HandSolver::bestDiscard(badFace, 5), std::invalid_argument);
}

struct DiscardCase {
    const char* hand;
    int wild;
    const char* discard;  // the card expected to go
};

TEST(HandSolverTest, DiscardsTheCardThatLeavesTheBestThirteen) {
    const DiscardCase cases[] = {
        // Declarable after letting the queen go.
        {"AH 2H 3H | 5C 6C 7C 8C | 9S 9D 9C | KD KH KS | QD", 4, "QD"},
        // The heaviest loose card, not a card of a meld.
        {"AH 2H 3H | 5C 6C 7C | 9S 9D 9C | 2D 3S | KD 8H 4C", 6, "KD"},
        // Of three loose picture cards, the one with no neighbour.
        {"AH 2H 3H | 5C 6C 7C | 9S 9D 9C | 2D | QD JD | KC 7H", 10, "KC"},
    };
    for (const DiscardCase& c : cases) {
        const std::vector<std::int32_t> hand = faces(c.hand);
        const std::int32_t expected = faces(c.discard).front();
        const std::int32_t position = HandSolver::bestDiscard(hand, c.wild);
        ASSERT_GE(position, 0) << c.hand;
        EXPECT_EQ(hand.at(static_cast<std::size_t>(position)), expected) << c.hand;
        EXPECT_EQ(BotStrategy::chooseDiscard(hand, c.wild), position) << c.hand;
    }
    // Every card leaves a declarable hand here; the joker is the one kept.
    const auto all = faces("AH 2H 3H | 5C 6C 7C 8C | 9S 9D 9C | KD KH KS | 4D*");
    const std::int32_t position = HandSolver::bestDiscard(all, 4);
    EXPECT_NE(all.at(static_cast<std::size_t>(position)), faces("4D").front());
    std::vector<std::int32_t> rest = all;
    rest.erase(rest.begin() + position);
    EXPECT_TRUE(HandSolver::best(rest, 4).declarable);
}

TEST(BotStrategyTest, TakesTheOpenCardOnlyWhenItHelps) {
    const auto hand = faces("AH 2H 3H | 5C 6C 7C | 9S 9D | 2D 3S | KD 8H 4C");
    EXPECT_TRUE(BotStrategy::takeOpenCard(hand, faces("9C").front(), 11));   // completes a set
    EXPECT_TRUE(BotStrategy::takeOpenCard(hand, faces("4H").front(), 11));   // lengthens nothing, but drops a king
    EXPECT_FALSE(BotStrategy::takeOpenCard(hand, faces("KS").front(), 11));  // would go straight back
    EXPECT_FALSE(BotStrategy::takeOpenCard(hand, faces("JD").front(), 11));  // a joker is never taken
    EXPECT_FALSE(BotStrategy::takeOpenCard(hand, FaceCode::kPrintedJoker, 11));
}

TEST(BotStrategyTest, DeclaresWithTheCardLeftOverAndOnlyWhenTheRestIsValid) {
    const auto ready = faces("AH 2H 3H | 5C 6C 7C 8C | 9S 9D 9C | KD KH KS | QD");
    const std::int32_t finishing = BotStrategy::declareWith(ready, 4);
    ASSERT_GE(finishing, 0);
    EXPECT_EQ(ready.at(static_cast<std::size_t>(finishing)), faces("QD").front());
    EXPECT_EQ(BotStrategy::declareWith(faces("AH 2H 3H | 5C 6C 7C 8C | 9S 9D 9C | KD KH QS | QD"), 4), -1);
    // Impure sequences only: no declaration.
    EXPECT_EQ(BotStrategy::declareWith(faces("AH 2H 4D* | 5C 6C 4H* | 9S 9D 9C | KD KH KS 2C | QD"), 4), -1);
    EXPECT_EQ(BotStrategy::declareWith(faces("AH 2H 3H | 5C 6C 7C 8C | 9S 9D 9C | KD KH KS"), 4), -1);
}

TEST(BotStrategyTest, PlayAfterDrawDecidesAsChooseDiscardAndDeclareWith) {
    const char* const hands[] = {
        "AH 2H 3H | 5C 6C 7C 8C | 9S 9D 9C | KD KH KS | QD",  // declares with the queen
        "AH 2H 3H | 5C 6C 7C 8C | 9S 9D 9C | KD KH QS | QD",  // no declaration
        "AH 2H 4D* | 5C 6C 4H* | 9S 9D 9C | KD KH KS 2C | QD", "AH 2H 3H | 5C 6C 7C | 9S 9D 9C | 2D 3S | KD 8H 4C",
        "AH 2H 3H | 5C 6C 7C 8C | 9S 9D 9C | KD KH KS | 4D*",
    };
    for (const char* text : hands) {
        const auto hand = faces(text);
        const auto play = BotStrategy::playAfterDraw(hand, 4);
        EXPECT_EQ(play.position, BotStrategy::chooseDiscard(hand, 4)) << text;
        EXPECT_EQ(play.declare, BotStrategy::declareWith(hand, 4) >= 0) << text;
    }
}

TEST(BotStrategyTest, DropsOnlyAFirstHandWithNothingToBuildOn) {
    EXPECT_TRUE(BotStrategy::dropFirstHand(faces("AH 4H 7H 10H | 2C 5C 8C JC | 3D 6D 9D QD | 4S"), 13));
    // A joker or a near sequence keeps it.
    EXPECT_FALSE(BotStrategy::dropFirstHand(faces("AH 4H 7H 10H | 2C 5C 8C JC | 3D 6D 9D QD | 4S"), 2));
    EXPECT_FALSE(BotStrategy::dropFirstHand(faces("AH 4H 7H 10H | 2C 5C 8C JC | 3D 4D 9D QD | 4S"), 13));
    EXPECT_FALSE(BotStrategy::dropFirstHand(faces("AH 4H 7H KH | 2C 5C 8C JC | 3D 6D 9D QD | 4S"), 10));
    // Dropping stays rare among dealt hands.
    std::mt19937 rng(7);
    int drops = 0;
    constexpr int kHands = 4000;
    for (int i = 0; i < kHands; ++i) {
        int wild = 0;
        const auto hand = randomHand(rng, 13, wild, 13);
        drops += BotStrategy::dropFirstHand(hand, wild) ? 1 : 0;
    }
    EXPECT_LT(drops, kHands / 50);
}

}  // namespace
