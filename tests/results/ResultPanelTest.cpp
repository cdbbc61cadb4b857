/*
 * Covers the end of a game on the table: the card slots of a result row, the text of share
 * amounts, and the panels for results, splits and the play-again question. The row tests build
 * rows directly, while the panel tests send room messages and read the resulting nodes, sent tags,
 * toasts and saved settings. The order of messages within a test matters, since proposed shares,
 * for instance, open nothing unless a split question is showing.
 */
#include <gtest/gtest.h>

#include "engine/Subscription.h"
#include "link/GameController.h"
#include "link/GameDelegate.h"
#include "results/Result_Row.h"
#include "results/ShareAmount.h"
#include "table/JokerCardScript.h"
#include "tests/results/ResultsFixture.h"

namespace {

using namespace resultstest;
using Pellora::Result_Row;

// ---- the row's card slots ---------------------------------------------------------------------------

class ResultRowSlots : public ::testing::Test {
public:
    // The counter gives each row a root of its own name, so one test can build several rows in the
    // same engine.
    Result_Row& makeRow(int slots) {
        engine::Node& node = h.engine().createRoot("Rows" + std::to_string(++made)).addChild("Row");
        Result_Row::buildWithSlots(node, slots);
        return *node.getComponent<Result_Row>();
    }
    // The shown slots as "index:face".
    static std::string filled(const Result_Row& row) {
        std::string out;
        for (std::size_t i = 0; i < row.Panel->childCount(); ++i) {
            const engine::Node& slot = row.Panel->childAt(i);
            if (!slot.activeSelf()) continue;
            // The sprite is named like "cards/14"; dropping the six characters of "cards/" leaves
            // the face.
            out += (out.empty() ? "" : " ") + std::to_string(i) + ":" + slot.image()->sprite.substr(6);
        }
        return out;
    }
    Harness h;
    int made = 0;
};

TEST_F(ResultRowSlots, ABreakLeavesThreeSlotsAndTheHandIsCutAtTheRowsEnd) {
    Result_Row& row = makeRow(16);
    row.assginCards(json::array({card(2, 1), card(3, 2), groupBreak(), card(20, 3)}));
    EXPECT_EQ(filled(row), "0:2 1:3 5:20") << "slots 2 to 4 stay empty";
    EXPECT_EQ(row.Panel->childAt(5).color.a, 1.0f);

    // Face codes as texts fill the same way; a face the pictures lack is left out.
    Result_Row& texts = makeRow(16);
    // 14 takes slot 0 and two breaks skip slots 1 to 6. The unknown 99 uses up no slot, so 27
    // lands in 7.
    texts.assginCardsByIndex({"14", "-1", "-1", "99", "27"});
    EXPECT_EQ(filled(texts), "0:14 7:27");

    // Five groups of three in 16 slots: the walk leaves the row at slot 16, the rest is cut.
    Result_Row& cut = makeRow(16);
    json hand = json::array();
    for (int group = 0; group < 5; ++group) {
        if (group) hand.push_back(groupBreak());
        for (int k = 0; k < 3; ++k) hand.push_back(card(group * 3 + k + 1, group * 3 + k + 1));
    }
    // Groups start at slots 0, 6 and 12, three cards and three empty slots apart. The fourth would
    // start at 18, past the last slot 15, so cards 10 to 15 are left out.
    cut.assginCards(hand);
    EXPECT_EQ(filled(cut), "0:1 1:2 2:3 6:4 7:5 8:6 12:7 13:8 14:9");
}

TEST(ResultRowSize, TheTablesRowHoldsAFullHandInSixGroups) {
    Harness h;
    engine::Node& node = h.engine().createRoot("Rows").addChild("Row");
    Result_Row::build(node);
    auto* row = node.getComponent<Result_Row>();
    json hand = json::array();
    for (int group = 0; group < 6; ++group) {
        if (group) hand.push_back(groupBreak());
        // Two groups of three and four of two make 14 cards. With five breaks of three slots the
        // row needs 14 + 15 = 29 slots to show them all.
        for (int k = 0; k < (group < 2 ? 3 : 2); ++k) hand.push_back(card(group * 3 + k + 1, group * 3 + k + 1));
    }
    row->assginCards(hand);
    int shown = 0;
    for (std::size_t i = 0; i < row->Panel->childCount(); ++i) shown += row->Panel->childAt(i).activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 14);
}

// ---- share amounts ----------------------------------------------------------------------------------

TEST(ShareAmountText, ReadsPlainDecimalsAndRoundsTheDecimalItself) {
    // 9.995 carries through to the whole part and gives 10.00. The amount with 18 digits before
    // the point has more digits than a double can hold, so it keeps its .25 only when the text
    // itself is rounded.
    const std::vector<std::pair<std::string, std::string>> readable = {
        {"150", "150.00"},
        {"0.1", "0.10"},
        {"0", "0.00"},
        {"007.5", "7.50"},
        {"2.345", "2.35"},
        {"2.344", "2.34"},
        {"9.995", "10.00"},
        {"0.005", "0.01"},
        {"1234567.89", "1234567.89"},
        {"123456789012345678.25", "123456789012345678.25"}};
    for (const auto& [in, out] : readable) EXPECT_EQ(Pellora::ShareAmount::twoDecimals(in), out) << in;
    // Digits are needed on both sides of a point, and signs, exponents, blanks and a 33-digit
    // number are refused. A refusal tests false, so it cannot be mistaken for an amount of zero.
    for (const char* bad : {"", "-1", "+1", "1e5", "nan", "inf", "1.", ".5", "1.2.3", " 1", "1,5", "0x10", "abc",
                            "123456789012345678901234567890123"})
        EXPECT_FALSE(Pellora::ShareAmount::twoDecimals(bad)) << bad;
}

// ---- the result panel on the table ------------------------------------------------------------------

TEST_F(ResultsTest, ResultsFillOneRowAPlayerWithTheCupOrTheState) {
    open();
    seat({{"8", "Ravi"}});
    Pellora::JokerCardScript::jokerCard = "14";
    h.chat(result("8", "Ravi", true, 0, 20, json::array({card(1, 1), card(2, 2), groupBreak(), card(3, 3)})));
    h.chat(result(kMe, "Asha", false, 40, 60, json::array({card(5, 4)}), "Wrong show"));
    h.chat(result(kMe, "Asha", false, 40, 60));
    ASSERT_TRUE(shown("ResultPanel"));
    const auto rows = rowsOf("ResultPanel/Box/Result_Container");
    ASSERT_EQ(rows.size(), 2u) << "a second result for one player adds no row";
    auto* ravi = rows[0]->getComponent<Result_Row>();
    auto* mine = rows[1]->getComponent<Result_Row>();
    EXPECT_TRUE(ravi->Cup->activeSelf());
    EXPECT_FALSE(ravi->result_text->activeSelf());
    EXPECT_EQ(mine->result_text->text()->text, "Wrong show");
    EXPECT_FALSE(mine->Cup->activeSelf());
    EXPECT_EQ(mine->Score->text()->text, "60");
    EXPECT_EQ(mine->Background->image()->tint.r, 0.5f) << "the player's own row is grey";
    EXPECT_EQ(ravi->Background->image()->tint.r, 1.0f);
    EXPECT_EQ(h.sprite(kCanvas + "ResultPanel/Box/JokerCard"), "cards/14");
    EXPECT_EQ(text("ResultPanel/Box/TotalScoreText"), "Total Score");

    // The next deal's first message closes it.
    h.chat(about("TOSS_CARD", "8"));
    EXPECT_FALSE(shown("ResultPanel"));
}

TEST_F(ResultsTest, TheScoreColumnIsNamedForTheTable) {
    struct Case {
        int varient;
        int gameType;
        const char* heading;
    };
    // The varient outweighs the game type: type 3 gives "Coins" with varient 1 but "Total Score"
    // with varient 2.
    for (const Case c : {Case{3, 1, "Total Score"}, Case{2, 3, "Total Score"}, Case{1, 3, "Coins"},
                         Case{1, 1, "Amount(Rs)"}, Case{1, 4, "Amount(Rs)"}}) {
        session->Varient = c.varient;
        session->GameType = c.gameType;
        open();
        h.chat(result(kMe, "Asha", true, 0, 0));
        EXPECT_EQ(text("ResultPanel/Box/TotalScoreText"), c.heading) << c.varient << " " << c.gameType;
        h.chat(about("TURN", kMe));
    }
}

TEST_F(ResultsTest, ThePoolControlsFollowTheRoomsOffers) {
    open();
    h.chat(result(kMe, "Asha", false, 20, 80));
    EXPECT_FALSE(shown("ResultPanel/Box/SplitButton"));
    h.chat(about("SHOW_SPLIT_BUTTON", "8"));
    EXPECT_FALSE(shown("ResultPanel/Box/SplitButton")) << "offered to someone else";
    h.chat(about("SHOW_SPLIT_BUTTON", kMe));
    ASSERT_TRUE(shown("ResultPanel/Box/SplitButton"));

    h.chat(about("SHOW_REJOIN_BUTTON", kMe, {{"VALUE", "Rejoin for Rs. 10?"}}));
    EXPECT_TRUE(shown("rejoinPopUp"));
    EXPECT_EQ(text("rejoinPopUp/Box/Message"), "Rejoin for Rs. 10?");
    EXPECT_EQ(h.node(kCanvas + "rejoinPopUp").siblingIndex() + 1, h.node(kCanvas).childCount())
        << "the offer comes over the result panel";
    h.chat(json{{"TAG", "RE_JOIN"}, {"VALUE", "Ravi rejoined the game."}});
    EXPECT_EQ(text("ResultPanel/Box/playerMessage"), "Ravi rejoined the game.");
    h.chat(json{{"TAG", "CANCEL_SPLIT"}, {"VALUE", "The split was declined."}});
    EXPECT_EQ(h.toasts().back(), "The split was declined.");
    h.chat(json{{"TAG", "HIDE_SPLIT_BUTTON"}});
    EXPECT_FALSE(shown("ResultPanel/Box/SplitButton"));
}

// Tapping the button does two things at once: the room is asked for the amounts and the question
// opens. The reply with proposed shares is accepted because that question is showing.
TEST_F(ResultsTest, AskingForASplitShowsTheProposedSharesThenAsks) {
    open();
    h.chat(result(kMe, "Asha", false, 20, 80));
    h.chat(about("SHOW_SPLIT_BUTTON", kMe));
    tap("ResultPanel/Box/SplitButton");
    EXPECT_EQ(sent("CHECK_SPLIT_AMOUNT"), 1);
    ASSERT_TRUE(shown("askSplitPanel"));
    // One amount comes as text and one as a JSON number; both have to end up with two decimals.
    // PLAYER_ACCEPT goes to the node named PlayerWinning, and the score falls back to 0 as the
    // data has none.
    h.chat(
        json{{"TAG", "SPLIT_RESULT"},
             {"FINAL", false},
             {"DATA", json::array({{{"PLAYER_NAME", "Asha"}, {"PLAYER_TOTAL", "150"}, {"PLAYER_ACCEPT", "Asked"}},
                                   {{"PLAYER_NAME", "Ravi"}, {"PLAYER_TOTAL", 0.1}, {"PLAYER_ACCEPT", "Waiting"}}})}});
    ASSERT_TRUE(shown("splitResultPanel"));
    const auto rows = rowsOf("splitResultPanel/Box/Container");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(h.text(rows[0]->path() + "/PlayerSplitPoint"), "Rs. 150.00");
    EXPECT_EQ(h.text(rows[0]->path() + "/PlayerScore"), "0");
    EXPECT_EQ(h.text(rows[1]->path() + "/PlayerSplitPoint"), "Rs. 0.10");
    EXPECT_EQ(h.text(rows[1]->path() + "/PlayerWinning"), "Waiting");
    // The question stays answerable under the shares.
    tap("askSplitPanel/Box/YesBtn");
    EXPECT_EQ(sent("ASK_SPLIT"), 1);
    EXPECT_FALSE(shown("askSplitPanel"));
}

TEST_F(ResultsTest, EveryQuestionToSplitGetsBothAnswersAndAnAnswerKeepsThePanel) {
    open();
    h.chat(result(kMe, "Asha", false, 20, 80));
    h.chat(about("REQUEST_FOR_SPLIT", "8", {{"VALUE", "not for me"}}));
    EXPECT_FALSE(shown("acceptSplit"));
    h.chat(about("REQUEST_FOR_SPLIT", kMe, {{"VALUE", "Ravi asks to split the prize."}}));
    ASSERT_TRUE(shown("acceptSplit"));
    EXPECT_EQ(text("acceptSplit/Box/Message"), "Ravi asks to split the prize.");
    tap("acceptSplit/Box/YesBtn");
    EXPECT_EQ(sent("ACCEPT_SPLIT"), 1);
    // The panel stays to show the room's message on how the others answer, so just the buttons go.
    // Without them a second answer cannot be given.
    EXPECT_TRUE(shown("acceptSplit"));
    EXPECT_FALSE(shown("acceptSplit/Box/YesBtn"));
    EXPECT_FALSE(shown("acceptSplit/Box/NoBtn"));
    EXPECT_TRUE(h.log().contains("Split answer: ACCEPT_SPLIT"));
    h.chat(json{{"TAG", "RESULT_MESSAGE"}, {"ROOM_MESSAGE", "Mina declined"}});
    EXPECT_EQ(text("acceptSplit/Box/Message"), "(Mina declined)");

    // Asked again (the offer changed): both answers come back.
    h.chat(about("REQUEST_FOR_SPLIT", kMe, {{"VALUE", "Mina asks to split the prize."}}));
    EXPECT_TRUE(shown("acceptSplit/Box/YesBtn"));
    EXPECT_TRUE(shown("acceptSplit/Box/NoBtn"));
    tap("acceptSplit/Box/NoBtn");
    EXPECT_EQ(sent("DECLINE_SPLIT"), 1);
    EXPECT_TRUE(shown("acceptSplit"));
    h.chat(json{{"TAG", "HIDE_SPLIT_BUTTON"}});
    EXPECT_FALSE(shown("acceptSplit"));
}

TEST_F(ResultsTest, SharesShowOnlyWhereTheyBelongAndOnlyWhenEveryAmountReads) {
    open();
    const json shares = json::array({{{"PLAYER_NAME", "Asha"}, {"PLAYER_TOTAL", "150"}, {"PLAYER_ACCEPT", "Yes"}},
                                     {{"PLAYER_NAME", "Ravi"}, {"PLAYER_TOTAL", "75.5"}, {"PLAYER_ACCEPT", "Yes"}}});
    // Proposed shares with neither question shown open nothing.
    h.chat(json{{"TAG", "SPLIT_RESULT"}, {"FINAL", false}, {"DATA", shares}});
    EXPECT_FALSE(shown("splitResultPanel"));

    // Final shares open the table even with the result panel closed.
    h.chat(json{{"TAG", "SPLIT_RESULT"}, {"FINAL", true}, {"DATA", shares}});
    ASSERT_TRUE(shown("splitResultPanel"));
    EXPECT_EQ(h.text(rowsOf("splitResultPanel/Box/Container")[1]->path() + "/PlayerSplitPoint"), "Rs. 75.50");
    tap("splitResultPanel/Box/CloseBtn");

    // Practice tables share coins.
    session->GameType = 3;
    h.chat(json{{"TAG", "SPLIT_RESULT"}, {"FINAL", true}, {"DATA", shares}});
    EXPECT_EQ(h.text(rowsOf("splitResultPanel/Box/Container")[0]->path() + "/PlayerSplitPoint"), "150.00 coins");
    tap("splitResultPanel/Box/CloseBtn");

    // One share that is not an amount: no part of the table is shown, and the fault is logged.
    json broken = shares;
    // "1e9" would read as a number elsewhere, but share amounts take plain decimals. Asha's 150 is
    // readable and still gets no row, as the table is shown whole or not at all. Shares are
    // counted from 0 in the log, so Ravi's is share 1.
    broken[1]["PLAYER_TOTAL"] = "1e9";
    h.chat(json{{"TAG", "SPLIT_RESULT"}, {"FINAL", true}, {"DATA", broken}});
    EXPECT_FALSE(shown("splitResultPanel"));
    EXPECT_TRUE(rowsOf("splitResultPanel/Box/Container").empty());
    EXPECT_TRUE(h.log().contains("share 1 is not an amount (1e9)"));
    // A JSON number has to pass the same check as a text, and its sign is refused.
    broken[1]["PLAYER_TOTAL"] = -5;
    h.chat(json{{"TAG", "SPLIT_RESULT"}, {"FINAL", true}, {"DATA", broken}});
    EXPECT_FALSE(shown("splitResultPanel"));
}

// ---- the play-again question ------------------------------------------------------------------------

class PlayAgain : public ResultsTest {
public:
    // Brings up the play-again question through a lost game and only then subscribes. The
    // callbacks copy the tags sent so far, so the last one in the copy shows what had gone out
    // before the event. ASSERT_TRUE returns from this helper alone; after a failure here the test
    // goes on without the subscriptions.
    void finishGame() {
        open();
        h.chat(about("LOSS_GAME", kMe, {{"VALUE", "50"}}));
        ASSERT_TRUE(shown("resultPopUp"));
        EXPECT_EQ(text("resultPopUp/Box/Title"), "Sorry! You lose Rs.50.00");
        EXPECT_NE(h.http().lastWithTag("USER_INFO"), nullptr) << "the balance is fetched as it opens";
        changes = GameDelegate::onChangeGame.subscribe([this] { tagsAtChange = sentTags(); });
        leaves = GameDelegate::onLeaveGame.subscribe([this] { tagsAtDisconnect = sentTags(); });
    }
    std::vector<std::string> tagsAtChange;
    std::vector<std::string> tagsAtDisconnect;
    // Members are destroyed in reverse order, so both subscriptions go before the vectors their
    // callbacks write to.
    engine::Subscription changes;
    engine::Subscription leaves;
};

TEST_F(PlayAgain, AnotherGameLeavesTheRoomBeforeTheLinkChangesTable) {
    finishGame();
    tap("resultPopUp/Box/YesBtn");
    ASSERT_FALSE(tagsAtChange.empty()) << "the link is asked to change table";
    // LEAVE_ROOM is the last tag at the moment of the change, so the room was told first; looking
    // at the sent tags after the tap could not show that order.
    EXPECT_EQ(tagsAtChange.back(), "LEAVE_ROOM");
    EXPECT_EQ(h.prefs().GetString(PrefKeys::TABLE_ID), "");
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::ACTIVE_TABLE), 0);
    EXPECT_TRUE(session->ChangeRoom);
    EXPECT_FALSE(shown("resultPopUp"));
}

TEST_F(PlayAgain, GoingToTheLobbyLeavesTheRoomBeforeDisconnecting) {
    finishGame();
    tap("resultPopUp/Box/NoBtn");
    ASSERT_FALSE(tagsAtDisconnect.empty()) << "the link is asked to disconnect";
    EXPECT_EQ(tagsAtDisconnect.back(), "LEAVE_ROOM");
    // The two answers share the leaving but not what comes after: here the change event stays
    // silent and ChangeRoom is false.
    EXPECT_TRUE(tagsAtChange.empty());
    EXPECT_EQ(h.prefs().GetString(PrefKeys::TABLE_ID), "");
    EXPECT_FALSE(session->ChangeRoom);
    h.frame();
    EXPECT_EQ(h.engine().activeScreen(), "RummyLobby");
}

TEST_F(PlayAgain, TheTablesNextDealClosesTheQuestion) {
    finishGame();
    h.chat(json{{"TAG", "START_DEAL"}});
    EXPECT_FALSE(shown("resultPopUp"));
    // Closing by the next deal is no answer: nothing is sent to leave and the saved table stays,
    // so the player keeps the seat.
    EXPECT_EQ(sent("LEAVE_ROOM"), 0);
    EXPECT_EQ(h.prefs().GetString(PrefKeys::TABLE_ID), kTable);
}

TEST_F(PlayAgain, APrivatePointsTableDealsAgainWithoutLeaving) {
    // Both settings come before finishGame(), which opens the table and the question. With them
    // the Yes button asks for the next deal instead of leaving.
    session->Varient = 1;
    h.prefs().SetInt(PrefKeys::GameMode, 2);
    finishGame();
    tap("resultPopUp/Box/YesBtn");
    EXPECT_EQ(sent("READY_FOR_NEXT_DEAL"), 1);
    EXPECT_EQ(sent("LEAVE_ROOM"), 0);
    EXPECT_EQ(h.prefs().GetString(PrefKeys::TABLE_ID), kTable);
    EXPECT_TRUE(tagsAtChange.empty());
}

}  // namespace
