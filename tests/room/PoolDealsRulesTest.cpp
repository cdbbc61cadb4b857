// The rules of Pool and Deals games on their own, as one table of cases: each row names a rule, the
// format it applies to, the players' scores and what the rule must answer.
#include "link/Game.h"
#include "server/room/DealsScoring.h"
#include "server/room/GameFormat.h"
#include "server/room/PoolScoring.h"
#include "server/room/SplitOffer.h"

#include <gtest/gtest.h>

#include <numeric>

using roomserver::DealsScoring;
using roomserver::GameFormat;
using roomserver::PoolScoring;
using roomserver::SplitOffer;

namespace {

enum class Rule { Eliminated, DropCosts, RejoinOpen, RejoinScore, Split, DealsDecided, DealsChips };

struct RuleCase {
    const char* what;
    Rule rule;
    int variant;
    int variantType;
    std::vector<std::int64_t> scores;  // the players still in, in seat order (Deals: chips)
    std::int64_t amount;               // the prize to split; a dealt round's number; the winner's position
    std::vector<std::int64_t> expected;
};

const GameFormat kPool101 = GameFormat::of(Game::POOL, Game::Pool_101);

const std::vector<RuleCase> kCases = {
    {"100 points stay in Pool 101", Rule::Eliminated, Game::POOL, 101, {100}, 0, {0}},
    {"101 points are out of Pool 101", Rule::Eliminated, Game::POOL, 101, {101}, 0, {1}},
    {"200 points stay in Pool 201", Rule::Eliminated, Game::POOL, 201, {200}, 0, {0}},
    {"201 points are out of Pool 201", Rule::Eliminated, Game::POOL, 201, {201}, 0, {1}},
    {"a Pool 101 drop costs 20, after a draw 40", Rule::DropCosts, Game::POOL, 101, {}, 0, {20, 40}},
    {"a Pool 201 drop costs 25, after a draw 50", Rule::DropCosts, Game::POOL, 201, {}, 0, {25, 50}},
    {"a Points drop costs 20, after a draw 40", Rule::DropCosts, Game::POINT, 0, {}, 0, {20, 40}},
    {"a Deals player taken out counts 80", Rule::DropCosts, Game::DEAL, 2, {}, 0, {80, 80}},
    {"Pool 101 rejoins while the highest is 79", Rule::RejoinOpen, Game::POOL, 101, {79, 10}, 0, {1}},
    {"Pool 101 closes rejoins at 80", Rule::RejoinOpen, Game::POOL, 101, {80, 10}, 0, {0}},
    {"Pool 201 rejoins while the highest is 174", Rule::RejoinOpen, Game::POOL, 201, {20, 174}, 0, {1}},
    {"Pool 201 closes rejoins at 175", Rule::RejoinOpen, Game::POOL, 201, {175, 20}, 0, {0}},
    {"no rejoin into a game with one player left", Rule::RejoinOpen, Game::POOL, 101, {0}, 0, {0}},
    {"a rejoin starts one above the highest still in", Rule::RejoinScore, Game::POOL, 101, {35, 61, 0}, 0, {62}},
    // Weights dropsLeft + 1: 90/20 -> 4 + 1 and 40/20 -> 2 + 1 of 8.
    {"two players split by drops left", Rule::Split, Game::POOL, 101, {10, 60}, 18000, {11250, 6750}},
    // Weights 6, 3, 1 of 10; the 2 paise left over go one each to the most drops left.
    {"three players split by drops left", Rule::Split, Game::POOL, 101, {0, 50, 99}, 10009, {6006, 3003, 1000}},
    {"equal standing splits evenly, the odd paisa to the first seat",
     Rule::Split,
     Game::POOL,
     101,
     {0, 0, 0},
     10000,
     {3334, 3333, 3333}},
    // Pool 201 counts drops of 25: 199/25 -> 7 + 1 and 24/25 -> 0 + 1 of 9.
    {"a Pool 201 split counts drops of 25", Rule::Split, Game::POOL, 201, {1, 176}, 900, {800, 100}},
    {"a Deals game of 2 is decided after two deals with one leader",
     Rule::DealsDecided,
     Game::DEAL,
     2,
     {170, 150},
     2,
     {1}},
    {"a tie at the top after the last deal is played off", Rule::DealsDecided, Game::DEAL, 2, {160, 160}, 2, {0}},
    {"a tie among three leaves the tied two to play", Rule::DealsDecided, Game::DEAL, 3, {250, 250, 220}, 3, {0}},
    {"the deal played off breaks the tie", Rule::DealsDecided, Game::DEAL, 2, {185, 135}, 3, {1}},
    {"before the last deal nothing is decided", Rule::DealsDecided, Game::DEAL, 6, {900, 60}, 5, {0}},
    {"the winner takes the losers' points in chips",
     Rule::DealsChips,
     Game::DEAL,
     3,
     {240, 240, 240},
     1,
     {210, 300, 210}},
};

std::vector<std::int64_t> answer(const RuleCase& c) {
    const GameFormat format = GameFormat::of(c.variant, c.variantType);
    const PoolScoring pool(format);
    switch (c.rule) {
        case Rule::Eliminated:
            return {pool.eliminated(c.scores.front()) ? 1 : 0};
        case Rule::DropCosts:
            return {format.dropPoints(false), format.dropPoints(true)};
        case Rule::RejoinOpen:
            return {pool.rejoinOpen(c.scores) ? 1 : 0};
        case Rule::RejoinScore:
            return {PoolScoring::rejoinScore(c.scores)};
        case Rule::Split:
            return pool.splitShares(c.amount, c.scores);
        case Rule::DealsDecided:
            return {DealsScoring::decided(static_cast<int>(c.amount), format.deals(), c.scores) ? 1 : 0};
        case Rule::DealsChips: {
            // Each loser lost 30 points to the winner at position `amount`.
            auto chips = c.scores;
            DealsScoring::settleDeal(chips, std::vector<int>(chips.size(), 30), static_cast<std::size_t>(c.amount));
            return chips;
        }
    }
    return {};
}

}  // namespace

TEST(PoolAndDealsRules, EveryRuleAnswersAsItsCaseSays) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const auto got = answer(c);
        EXPECT_EQ(got, c.expected);
        if (c.rule == Rule::Split) {
            EXPECT_EQ(std::accumulate(got.begin(), got.end(), std::int64_t{0}), c.amount);
        }
    }
    // The formats themselves: the limits, the chips a Deals game starts with, and an unknown count of deals.
    EXPECT_EQ(kPool101.limit(), 101);
    EXPECT_EQ(GameFormat::of(Game::DEAL, 6).startScore(), 480);
    EXPECT_EQ(GameFormat::of(Game::DEAL, 3).startScore(), 240);
    EXPECT_EQ(GameFormat::of(Game::DEAL, 7).deals(), 2);
    EXPECT_FALSE(GameFormat::of(Game::DEAL, 2).allowsDrop());
    EXPECT_FALSE(GameFormat::of(Game::POINT, 0).spansDeals());
}

TEST(PoolAndDealsRules, ASplitNeedsEveryoneAskedAndOneDeclineEndsIt) {
    SplitOffer split;
    split.offer({"11", "12", "13"});
    // Before anyone asks there is nothing to answer.
    EXPECT_EQ(split.answer("12", true), SplitOffer::Answer::Refused);
    EXPECT_FALSE(split.ask("14", 0));  // not offered
    ASSERT_TRUE(split.ask("11", 5));
    EXPECT_FALSE(split.ask("12", 6));  // one split at a time
    EXPECT_EQ(split.stateOf("11"), "Asked");
    EXPECT_EQ(split.answer("14", true), SplitOffer::Answer::Refused);  // never asked
    EXPECT_EQ(split.answer("11", true), SplitOffer::Answer::Refused);  // the asker agreed by asking
    EXPECT_EQ(split.answer("12", true), SplitOffer::Answer::Waiting);
    EXPECT_EQ(split.answer("12", true), SplitOffer::Answer::Refused);  // answered already
    EXPECT_EQ(split.stateOf("12"), "Accepted");
    EXPECT_EQ(split.stateOf("13"), "Waiting");
    EXPECT_EQ(split.answer("13", false), SplitOffer::Answer::Declined);

    split.offer({"11", "12"});
    ASSERT_TRUE(split.ask("12", 9));
    EXPECT_EQ(split.answer("11", true), SplitOffer::Answer::Agreed);
}
