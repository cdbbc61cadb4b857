/*
 * Drives a hand of cards the way the game does, through static GameController calls and taps, and
 * reads the result back as text. The fixture supplies the screen, the turn state and a take() that
 * adds cards and runs a frame; row() then lists the shown cards, with "|" for a separator.
 * Sorting, grouping, sending, point counting and dealing are each checked against that row, the
 * messages sent or the sprites shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "hand/CardHolderScript.h"
#include "link/GameController.h"
#include "link/TurnManager.h"
#include "tests/hand/HandFixture.h"

namespace {

using Pellora::CardHolderScript;
using Pellora::GameController;

class CardHolderScriptTest : public ::testing::Test, public HandFixture {};

constexpr const char* kThirteen = "KS 3H 2D QD 7C AH 9S 5D 4H 7S JC 10H 2S";

TEST_F(CardHolderScriptTest, SortsByFaceCodeWithASeparatorAtEachSuitAndNeverResorts) {
    take(kThirteen);
    EXPECT_EQ(row(), kThirteen);
    GameController::sortHandCard();
    h.frame();
    // Codes run by suit in the order D, H, C, S and by rank within a suit, with 13 to a suit. The
    // ace has rank 1, so AH (14) comes before 3H (16).
    const std::string sorted = "2D 5D QD | AH 3H 4H 10H | 7C JC | 2S 7S 9S KS";
    EXPECT_EQ(row(), sorted);
    EXPECT_TRUE(CardHolderScript::Sort);

    GameController::sortHandCard();
    h.advance(0.1);
    EXPECT_EQ(row(), sorted) << "a grouped hand keeps its arrangement";
}

TEST_F(CardHolderScriptTest, AHandThatAlreadyHasASeparatorIsNotSorted) {
    take("KS 3H 2D | QD 7C");
    GameController::sortHandCard();
    h.frame();
    EXPECT_EQ(row(), "KS 3H 2D | QD 7C");
    // The flag ends up true although no card moved, so it is no proof that a sort took place.
    EXPECT_TRUE(CardHolderScript::Sort);
}

TEST_F(CardHolderScriptTest, GroupsTheSelectedCardsInSelectionOrderAtTheFront) {
    take(kThirteen);
    h.tap(pathOf("7C"));
    h.tap(pathOf("2D"));
    h.tap(pathOf("4H"));
    h.tap(pathOf("9S"));
    h.tap(pathOf("9S"));  // a second tap unselects
    EXPECT_FALSE(card("9S").isSelected);
    EXPECT_EQ(card("9S").node().color, (engine::Color{1, 1, 1, 1}));
    // Since 9S keeps its id after being unselected, membership of the new group has to follow
    // isSelected, not the id.
    EXPECT_GT(card("9S").cardSelectionID, card("4H").cardSelectionID) << "the id of the first tap stays";

    GameController::makeGroup();
    h.frame();
    EXPECT_EQ(row(), "7C 2D 4H | KS 3H QD AH 9S 5D 7S JC 10H 2S");
    for (const char* name : {"7C", "2D", "4H"}) {
        EXPECT_FALSE(card(name).isSelected) << name;
        EXPECT_EQ(card(name).node().color, (engine::Color{1, 1, 1, 1})) << name;
    }
}

TEST_F(CardHolderScriptTest, WithEverySeparatorInUseTheNoticeShowsAndTheSelectionClearsAfterTwoSeconds) {
    // Six separators split these thirteen cards into seven groups, and another group would need a
    // seventh separator.
    const std::string hand = "2D 3D | 4D | 5D | 6D | 7D 8D | 9D 10D | JD QD KD AD";
    take(hand);
    h.tap(pathOf("2D"));
    h.tap(pathOf("QD"));
    GameController::makeGroup();
    h.frame();
    EXPECT_EQ(row(), hand);
    EXPECT_TRUE(h.shown("HandTest/Canvas/Hand/MaxGroup"));
    EXPECT_TRUE(card("QD").isSelected);
    h.advance(2.1);
    EXPECT_FALSE(h.shown("HandTest/Canvas/Hand/MaxGroup"));
    EXPECT_FALSE(card("2D").isSelected);
    EXPECT_FALSE(card("QD").isSelected);
}

TEST_F(CardHolderScriptTest, SendsTheArrangementOnlyWithThirteenCardsOrMore) {
    // Seven and five cards make twelve; the separator does not count towards thirteen.
    take("KS 3H 2D QD 7C AH 9S | 5D 4H 7S JC 10H");
    GameController::sendCardToServer();
    EXPECT_TRUE(h.room().sent.empty()) << "twelve cards are not a hand worth sending";
    EXPECT_TRUE(h.log().contains("Not Updated"));

    take("2S");
    GameController::sendCardToServer();
    ASSERT_EQ(h.room().sent.size(), 1u);
    // VALUE lists card ids as strings in row order, with "-1" for a separator. The fixture numbers
    // cards from 101 and goes on counting across take() calls, so 2S is 113.
    EXPECT_EQ(
        h.room().sent[0],
        R"({"TAG":"UPDATE_CARD","VALUE":["101","102","103","104","105","106","107","-1","108","109","110","111","112","113"]})");
    EXPECT_TRUE(turn().canLeave()) << "thirteen cards still allow leaving";

    int announcements = 0;
    auto counting = Pellora::TurnManager::onCanLeaveGame.subscribe([&] { ++announcements; });
    // The leading "|" adds a separator before the card. Fourteen cards and two separators make the
    // sixteen entries checked below.
    take("| 5S");
    EXPECT_FALSE(turn().canLeave()) << "a hand of fourteen cards is mid-turn";
    EXPECT_EQ(announcements, 1);
    GameController::sendCardToServer();
    ASSERT_EQ(h.sentMessages().size(), 2u);
    EXPECT_EQ(h.sentMessages()[1]["VALUE"].size(), 16u);
    EXPECT_EQ(h.sentMessages()[1]["VALUE"][14], "-1");
    EXPECT_EQ(h.sentMessages()[1]["VALUE"][15], "114");
}

TEST_F(CardHolderScriptTest, CountsThePointsOfTheGroupsThatCountEverySecond) {
    const struct {
        const char* hand;
        const char* points;
    } table[] = {
        {"QH KH AH | 7S 7H 7D | 5C 9D KC 2D", "47"},
        {"QH KH AH | 4C 5C 7S* | 7S 7H 7D | 2D 9D", "11"},
        {"4C 5C 7S* | 7S 7H 7D | 2D 9D 3S KH", "54"},
        {"KS KH KD KC QS | QH QD QC JS JH | 9S 9H 9C", "80"},
    };
    for (const auto& c : table) {
        GameController::removeAllCards();
        take(c.hand);
        // The score is refreshed once a second, so a shorter step could still show the previous
        // row's points.
        h.advance(1.0);
        EXPECT_EQ(h.text(kPoints), c.points) << c.hand;
    }
}

TEST_F(CardHolderScriptTest, IgnoresCardsOutsideThePlayingStates) {
    for (int state : {0, 1, 8}) {
        turn().gameState = state;
        take("KS 3H");
        EXPECT_EQ(row(), "") << "state " << state;
    }
    turn().gameState = 7;
    take("KS");
    EXPECT_EQ(row(), "KS");
}

TEST_F(CardHolderScriptTest, DealtCardsShowTheirBacksAndForbidLeaving) {
    int announcements = 0;
    auto counting = Pellora::TurnManager::onCanLeaveGame.subscribe([&] { ++announcements; });
    take("KS 3H", true);
    EXPECT_FALSE(turn().canLeave());
    // One announcement for each of the two dealt cards.
    EXPECT_EQ(announcements, 2);
    EXPECT_EQ(h.sprite(pathOf("KS")), "cards/-1");
    EXPECT_FALSE(CardHolderScript::Sort);
    card("KS").aniamtionStart();
    h.advance(0.5);
    // After the flip KS shows its face: three suits of 13 plus rank 13 is 52.
    EXPECT_EQ(h.sprite(pathOf("KS")), "cards/52");
    EXPECT_EQ(h.node(pathOf("KS")).scale.x, 1);

    // A card keeps the turnID that was current when it was taken, so changing it here affects 5D
    // but not KS.
    GameController::turnID = "9";
    take("5D");
    EXPECT_EQ(h.sprite(pathOf("5D")), "cards/5");
    EXPECT_EQ(card("5D").turnID, "9");
    EXPECT_EQ(card("KS").turnID, "0");
}

}  // namespace
