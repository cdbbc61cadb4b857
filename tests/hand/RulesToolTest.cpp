/*
 * Feeds hands as text to the line parser and to the rules tool, and compares results and printed
 * output exactly. The parser turns a line into groups or a single error. RulesTool::run scores the
 * groups as they are written, while runBest makes its own groups for a given wild rank. Both print
 * an error in place of a bad line and go on with the next.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "hand/HandLineParser.h"
#include "tools/rules/RulesTool.h"

namespace {

TEST(HandLineParserTest, ReadsRanksSuitsPrintedJokersAndJokerMarks) {
    // Letters may be of either case, blanks and tabs may repeat, and | needs no space around it.
    const auto hand = HandLineParser::parse("  ah 10D|qs*  PJ\t| pj* ");
    ASSERT_TRUE(hand.ok) << hand.error;
    ASSERT_EQ(hand.groups.size(), 3u);
    ASSERT_EQ(hand.groups[0].size(), 2u);
    EXPECT_EQ(hand.groups[0][0].rank, 1);
    EXPECT_EQ(hand.groups[0][0].suit, 2);
    EXPECT_EQ(hand.groups[0][0].index, 14);
    EXPECT_EQ(hand.groups[0][1].rank, 10);
    EXPECT_EQ(hand.groups[0][1].suit, 1);
    EXPECT_TRUE(hand.groups[1][0].joker);
    // The star only sets the joker flag: QS* keeps rank 12. A printed joker has rank 0 and suit 0,
    // and without a star its flag stays false.
    EXPECT_EQ(hand.groups[1][0].rank, 12);
    EXPECT_EQ(hand.groups[1][1].rank, 0);
    EXPECT_EQ(hand.groups[1][1].suit, 0);
    EXPECT_FALSE(hand.groups[1][1].joker);
    EXPECT_TRUE(hand.groups[2][0].joker);
}

TEST(HandLineParserTest, RefusesWhatIsNotACardAndShowsItSafely) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"QH 1H", "cannot read card \"1H\""},
        {"QH 11H", "cannot read card \"11H\""},
        {"QX", "cannot read card \"QX\""},
        {"H", "cannot read card \"H\""},
        {"*", "cannot read card \"*\""},
        {"QH**", "cannot read card \"QH**\""},
        {"QH \x1b[2J", "cannot read card \"\\x1b[2J\""},
        {"", "no cards"},
        {" | ", "no cards"},
    };
    // A failed line returns no groups at all, even when a readable QH came before the bad card.
    // The escape character is spelled out in the error, so it cannot act on a terminal.
    for (const auto& c : cases) {
        const auto hand = HandLineParser::parse(c.line);
        EXPECT_FALSE(hand.ok) << c.line;
        EXPECT_EQ(hand.error, c.error) << c.line;
        EXPECT_TRUE(hand.groups.empty());
    }
    std::string many;
    for (int i = 0; i < 65; ++i) many += "2H ";
    EXPECT_EQ(HandLineParser::parse(many).error, "more than 64 cards");
}

// Aces and court cards count 10 and a joker 0, so QH KH AH is 30 and 4C 5C 7S* is 9. The first
// hand has one sequence, so its set still counts: 21 + 14 = 35. A second sequence frees the set in
// the next hand and leaves 11. The third hand's 100 is capped at 80.
TEST(RulesToolTest, PrintsEveryGroupAndTheHandTotalAndGoesOnAfterABadLine) {
    std::istringstream in(
        "QH KH AH | 7S 7H 7D | 5C 9D\n"
        "QH KH AH | 4C 5C 7S* | 7S 7H 7D | 2D 9D\n"
        "KS KH KD KC QS | QH QD QC JS JH\n"
        "2C 3C 4C | | 9D\n"
        "QH ZZ\n"
        "AH 2H 3H 4H\n");
    std::ostringstream out;
    EXPECT_EQ(RulesTool::run(in, out), 1);
    EXPECT_EQ(out.str(),
              "PURE:30 SET:21 INVALID:14 = 35\n"
              "PURE:30 IMPURE:9 SET:21 INVALID:11 = 11\n"
              "INVALID:50 INVALID:50 = 80\n"
              "PURE:9 INVALID:0 INVALID:9 = 9\n"
              "error: cannot read card \"ZZ\"\n"
              "PURE:19 = 0\n");
}

// Every seven is wild here, and the written groups do not bind: 6C joins 4C 5C. A wild card may
// also stand for itself, so 5C 6C 7C* 8C is still pure. With fourteen cards and only QD left out,
// the second hand is declarable.
TEST(RulesToolTest, PrintsTheBestArrangementOfEachHandForAWildRank) {
    std::istringstream in(
        "QH KH AH | 4C 5C 7S 6C | 7H 7D 7C | 2D 9D 5S\n"
        "AH 2H 3H 5C 6C 7C 8C 9S 9D 9C KD KH KS QD\n"
        "2H 3H\n"
        "QH ZZ\n"
        "AH 2H 3H 4H 5H 6H 7H 8H 9H 10H JH QH KH AS 2S\n");
    std::ostringstream out;
    // Two lines fail and the result is still 1, so it is a status and not a count of errors.
    EXPECT_EQ(RulesTool::runBest(in, out, 7), 1);
    EXPECT_EQ(out.str(),
              "PURE QH KH AH | PURE 4C 5C 6C | IMPURE 9D 7S* 7H* | IMPURE 5S 7D* 7C* | OUT 2D = 2\n"
              "PURE AH 2H 3H | PURE 5C 6C 7C* 8C | SET 9D 9C 9S | SET KD KH KS | OUT QD = 10, declarable\n"
              "OUT 2H 3H = 5\n"
              "error: cannot read card \"ZZ\"\n"
              "error: a hand holds at most 14 cards, not 15\n");
}

// Ranks run from 1 to 13, so 0 can stand for a refused text. 007 is refused although its digits
// would give 7.
TEST(RulesToolTest, ReadsAWildRankAsDigitsOrALetter) {
    const struct {
        const char* text;
        std::int32_t rank;
    } cases[] = {{"1", 1}, {"13", 13}, {"A", 1}, {"k", 13}, {"Q", 12}, {"j", 11}, {"7", 7},
                 {"0", 0}, {"14", 0},  {"", 0},  {"7x", 0}, {"-1", 0}, {"007", 0}};
    for (const auto& c : cases) EXPECT_EQ(RulesTool::parseRank(c.text), c.rank) << c.text;
}

}  // namespace
