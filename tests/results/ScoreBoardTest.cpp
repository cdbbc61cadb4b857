/*
 * Drives the score board and its round detail through the table screen with a recorded HTTP layer.
 * A tap on the detail button sends a TABLE_INFO request, the test answers or fails that request,
 * and then reads the figures back from the screen's nodes. The order matters: the screen must be
 * open before the board, and the board before an answer, because the answer goes to the latest
 * request. One test goes further and runs saved deal records through the separate verifier
 * program.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "link/TurnManager.h"
#include "results/ResultPanelHistory.h"
#include "results/Result_Row.h"
#include "tests/results/PlayedDeal.h"
#include "tests/results/ResultsFixture.h"
#include "tests/support/ChildProcess.h"

namespace {

using namespace resultstest;

class ScoreBoardTest : public ResultsTest {
public:
    // The figures of a board column, line by line, "" for a hidden line.
    std::vector<std::string> column(const std::string& path) const {
        // Returns six entries however many players there are, so a comparison also proves that the
        // unused lines are hidden. A visible cell with no text reads the same as a hidden one.
        std::vector<std::string> lines;
        for (int line = 0; line < 6; ++line) {
            const std::string cell = kCanvas + "ScoreBoard/Box/" + path + "/cell" + std::to_string(line);
            lines.push_back(h.shown(cell) ? h.text(cell) : "");
        }
        return lines;
    }
    std::vector<engine::Node*> roundColumns() const { return rowsOf("ScoreBoard/Box/RoundPanel"); }

    // Checks the table id sent with the request, which shows that the board asks for the table now
    // in the preferences. A failed ASSERT here leaves only this helper, and the calling test goes
    // on.
    void openBoard(const std::string& table = kTable) {
        tap("GameBar/DetailBtn");
        ASSERT_TRUE(shown("ScoreBoard"));
        RecordingHttp::Call* call = h.http().lastWithTag("TABLE_INFO");
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->field("table"), table);
    }
};

TEST_F(ScoreBoardTest, LinesGoByPlayerIdAndTheTotalsSkipAnEmptyLastRound) {
    open();
    openBoard();
    EXPECT_TRUE(shown("ScoreBoard/Box/loading"));
    const float before = h.node(kCanvas + "ScoreBoard/Box/loading").rotation;
    h.advance(0.1);
    // At 5 degrees a step, 25 degrees in 0.1 s is five steps; the tolerance of 5.01 allows one
    // step more or fewer, depending on where the frames fall.
    EXPECT_NEAR(h.node(kCanvas + "ScoreBoard/Box/loading").rotation - before, 25.0f, 5.01f) << "5 degrees a step";

    // Round 2 lists the players in another order; round 3 has just begun.
    answerTableInfo(json::array({round(1, {{"7", "Asha", 20, 20, "Lost"}, {"8", "Ravi", 0, 0, "WINNER"}}),
                                 round(2, {{"8", "Ravi", 35, 35, "Lost"}, {"7", "Asha", 0, 20, "WINNER"}}),
                                 json{{"round", "3"}, {"joker", "5"}, {"detail", json::array()}}}));
    EXPECT_FALSE(shown("ScoreBoard/Box/loading"));
    EXPECT_EQ(text("ScoreBoard/Box/gameID"), "Game ID:" + kTable);
    EXPECT_EQ(text("ScoreBoard/Box/NamePanel/title"), "Player Name");
    EXPECT_EQ(text("ScoreBoard/Box/ScorePanel/title"), "Total Score");
    EXPECT_EQ(column("NamePanel"), (std::vector<std::string>{"Asha", "Ravi", "", "", "", ""}));
    ASSERT_EQ(roundColumns().size(), 3u);
    // Reads one round's column by cell. The columns are looked up again on each call, so no node
    // pointer is kept from before an answer.
    const auto columnAt = [this](std::size_t i) {
        std::vector<std::string> lines;
        for (int line = 0; line < 6; ++line) {
            engine::Node* cell = roundColumns()[i]->child("cell" + std::to_string(line));
            lines.push_back(cell->activeSelf() ? cell->text()->text : "");
        }
        return lines;
    };
    EXPECT_EQ(roundColumns()[1]->child("title")->text()->text, "2");
    // Round 2 lists Ravi's 35 first, yet the column reads 0 then 35, because the lines keep the
    // order of the names, Asha then Ravi.
    EXPECT_EQ(columnAt(1), (std::vector<std::string>{"0", "35", "", "", "", ""})) << "by id, not by place";
    // A round without detail gets a dash for each known player, which keeps it apart from a real
    // score of 0.
    EXPECT_EQ(columnAt(2), (std::vector<std::string>{"-", "-", "", "", "", ""}));
    // Taking the last round blindly would leave this column without figures, as round 3 has no
    // detail; the totals come from the last round that has some.
    EXPECT_EQ(column("ScorePanel"), (std::vector<std::string>{"20", "35", "", "", "", ""})) << "the totals of round 2";
    EXPECT_TRUE(shown("ScoreBoard/Box/Line1"));
    EXPECT_FALSE(shown("ScoreBoard/Box/Line2"));
    EXPECT_FALSE(shown("ScoreBoard/Box/PopUp"));
}

TEST_F(ScoreBoardTest, ABoardHoldsSixPlayersAndANewTableHasNoRecord) {
    open();
    openBoard();
    std::vector<Line> eight;
    // Player i has a total of 10 * i, so a line put in the wrong place shows up as a wrong figure.
    // P6 and P7 are the two beyond the board's six lines.
    for (int i = 0; i < 8; ++i) eight.push_back({std::to_string(20 + i), "P" + std::to_string(i), i, 10 * i, "Lost"});
    answerTableInfo(json::array({round(1, eight)}));
    EXPECT_EQ(column("NamePanel"), (std::vector<std::string>{"P0", "P1", "P2", "P3", "P4", "P5"}));
    EXPECT_EQ(column("ScorePanel"), (std::vector<std::string>{"0", "10", "20", "30", "40", "50"}));

    tap("ScoreBoard/Box/CloseBtn");
    openBoard();
    // An answer with no rounds is a success with nothing in it: it clears the columns left from
    // the first opening and brings up the pop-up, whose button closes the whole board.
    answerTableInfo(json::array());
    EXPECT_TRUE(shown("ScoreBoard/Box/PopUp"));
    // The text is matched letter by letter, so it has to change together with the message the
    // board logs.
    EXPECT_TRUE(h.log().contains("No Record FFOund"));
    EXPECT_TRUE(roundColumns().empty());
    tap("ScoreBoard/Box/PopUp/OkBtn");
    EXPECT_FALSE(shown("ScoreBoard"));
}

TEST_F(ScoreBoardTest, TheButtonShowsAtPoolAndDealsTablesAndTheRoundFollowsTheRoom) {
    open();
    EXPECT_TRUE(shown("GameBar/DetailBtn"));
    // The fixture starts at a pool table, Varient 3, where the button shows. This message moves
    // the local player to Varient 1, and the session has to follow as well as the button.
    h.chat(about("ROOM_META", kMe, {{"GameType", "1"}, {"Verient", "1"}}));
    EXPECT_FALSE(shown("GameBar/DetailBtn"));
    EXPECT_EQ(session->Varient, 1);
    // Varient 2 would bring the button back if it were taken, as the next message to the local
    // player shows; addressed to player 8, it must leave the button hidden.
    h.chat(about("ROOM_META", "8", {{"GameType", "1"}, {"Verient", "2"}}));
    EXPECT_FALSE(shown("GameBar/DetailBtn")) << "another player's table";
    h.chat(about("ROOM_META", kMe, {{"GameType", "3"}, {"Verient", "2"}}));
    EXPECT_TRUE(shown("GameBar/DetailBtn"));
    EXPECT_EQ(session->GameType, 3);

    seat({{"8", "Ravi"}});
    // seat() has just announced round 1, so a 4 in the turn manager can only come from this
    // message, even though its list of seats is empty.
    h.chat(json{{"TAG", "ROOM_INFO"}, {"PLAYER_NAME", "-1"}, {"ROUND", "4"}, {"ROOM_DATA", json::array()}});
    EXPECT_EQ(Pellora::TurnManager::getInstance()->roundNumber, 4);
    EXPECT_TRUE(h.log().contains("ResultPanelIsUpdate"));
}

TEST_F(ScoreBoardTest, RoundDetailShowsEachRoundsHandsJokerAndDeckProof) {
    open();
    openBoard();
    json rounds = json::array({round(1, {{"7", "Asha", 20, 20, "Lost"}, {"8", "Ravi", 0, 0, "WINNER"}}, 14),
                               round(2, {{"7", "Asha", 0, 20, "WINNER"}, {"8", "Ravi", 35, 35, "Dropped"}}, 27)});
    // Only round 1 gets a commitment and a seed, so the second tab can show that neither is
    // carried over from the first.
    rounds[0]["commitment"] = "9f2c";
    rounds[0]["seed"] = "be11";
    answerTableInfo(rounds);
    tap("ScoreBoard/Box/RoundDetailBtn");
    ASSERT_TRUE(shown("detailResult"));
    EXPECT_EQ(text("detailResult/Box/gameID"), "Game ID:" + kTable);
    const auto tabs = rowsOf("detailResult/Box/TitleContainer");
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(h.text(tabs[1]->path() + "/Button"), "Round 2");
    // Round 1 is on show before any tab is tapped; its joker is 14 and round 2's is 27, so the
    // sprite tells which round is drawn.
    EXPECT_EQ(h.sprite(kCanvas + "detailResult/Box/jokerCard"), "cards/14");
    auto rows = rowsOf("detailResult/Box/Container");
    ASSERT_EQ(rows.size(), 2u);
    auto* ravi = rows[1]->getComponent<Pellora::Result_Row>();
    EXPECT_TRUE(ravi->Cup->activeSelf());
    // Face 20 is the last card of the fixture's hand and stands after the group break, so finding
    // it here shows that the break did not cut the hand short.
    EXPECT_EQ(ravi->Panel->childAt(5).image()->sprite, "cards/20");
    EXPECT_EQ(text("detailResult/Box/commitmentText"), "Deck commitment: 9f2c");
    EXPECT_EQ(text("detailResult/Box/seedText"), "Revealed seed: be11");

    h.tap(tabs[1]->path() + "/Button");
    EXPECT_EQ(h.sprite(kCanvas + "detailResult/Box/jokerCard"), "cards/27");
    // The rows are fetched again because the pointers from before the tap belong to round 1's
    // rows.
    rows = rowsOf("detailResult/Box/Container");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]->getComponent<Pellora::Result_Row>()->result_text->text()->text, "Dropped");
    EXPECT_EQ(text("detailResult/Box/seedText"), "Revealed seed: not revealed yet");
}

TEST_F(ScoreBoardTest, ANewTablesRoundDetailNeverShowsTheLastTablesRounds) {
    open();
    openBoard();
    answerTableInfo(json::array({round(1, {{"7", "Asha", 20, 20, "Lost"}, {"8", "Ravi", 0, 0, "WINNER"}})}));
    tap("ScoreBoard/Box/CloseBtn");

    // At another table the fetch fails: neither the board nor the detail keeps the old table's rounds.
    h.prefs().SetString(PrefKeys::TABLE_ID, "2077");
    // The request must name table 2077; that makes it a new one, and so the one that is failed
    // next.
    openBoard("2077");
    h.http().fail(*h.http().lastWithTag("TABLE_INFO"), "connection refused");
    h.frame();
    EXPECT_FALSE(shown("ScoreBoard/Box/loading"));
    EXPECT_TRUE(roundColumns().empty());
    // Names have to go along with the rounds: six blank lines mean nothing of Asha or Ravi is left
    // on the board.
    EXPECT_EQ(column("NamePanel"), (std::vector<std::string>(6, "")));
    tap("ScoreBoard/Box/RoundDetailBtn");
    EXPECT_TRUE(rowsOf("detailResult/Box/Container").empty());
    EXPECT_TRUE(rowsOf("detailResult/Box/TitleContainer").empty());
    EXPECT_TRUE(shown("detailResult/Box/emptyText"));
    tap("detailResult/Box/CloseBtn");

    // At the same table a failed refresh leaves the board as it was.
    tap("ScoreBoard/Box/CloseBtn");
    h.prefs().SetString(PrefKeys::TABLE_ID, kTable);
    openBoard();
    answerTableInfo(json::array({round(1, {{"7", "Asha", 20, 20, "Lost"}})}));
    tap("ScoreBoard/Box/CloseBtn");
    openBoard();
    // The body is not JSON, so this covers a server error page as well as the status. Unlike the
    // refused connection above, it comes for the table whose rounds are already on the board.
    h.http().respond(*h.http().lastWithTag("TABLE_INFO"), 500, "<html>oops</html>");
    h.frame();
    EXPECT_EQ(roundColumns().size(), 1u);
}

TEST_F(ScoreBoardTest, SavedDealRecordsHoldUpInTheDealVerifier) {
    const PlayedDeal first;
    const PlayedDeal second;
    ASSERT_FALSE(first.record().is_null()) << "the table should have finished its deal";
    open();
    openBoard();
    json rounds = json::array({round(1, {{"101", "Asha", 0, 0, "WINNER"}, {"102", "Bala", 20, 20, "Dropped"}}),
                               round(2, {{"101", "Asha", 0, 0, "WINNER"}, {"102", "Bala", 20, 40, "Dropped"}})});
    // One record goes in as a JSON object and the other as a string holding JSON. Both forms have
    // to end up as one line each in the saved file.
    rounds[0]["record"] = first.record();
    rounds[1]["record"] = second.record().dump();
    answerTableInfo(rounds);
    tap("ScoreBoard/Box/RoundDetailBtn");
    tap("detailResult/Box/SaveRecordsBtn");

    const std::filesystem::path file = data.path() / ("deal-records-" + kTable + ".jsonl");
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_NE(h.toasts().back().find("2 deal records saved to"), std::string::npos) << h.toasts().back();
    std::ifstream in(file);
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    EXPECT_EQ(lines, 2);
    TemporaryFolder output{"rummy-verify"};
    // The verifier runs as its own process on the saved file, so the records have to stand on
    // their own, without the screen's state. Its output goes to a second folder, apart from the
    // data folder.
    ChildProcess verifier(RUMMY_VERIFY_DEAL_PATH, {file.string()}, {}, output.file("verify"));
    EXPECT_EQ(verifier.waitForExit(std::chrono::seconds(60)), 0) << verifier.output() << verifier.errors();
    EXPECT_NE(verifier.output().find("ok "), std::string::npos) << verifier.output();
}

TEST_F(ScoreBoardTest, NoRecordsOrNoFolderSavesNothing) {
    open();
    openBoard();
    // These rounds carry no record field, so saving must tell the player so and leave the data
    // folder without even an empty file.
    answerTableInfo(json::array({round(1, {{"7", "Asha", 20, 20, "Lost"}})}));
    tap("ScoreBoard/Box/RoundDetailBtn");
    tap("detailResult/Box/SaveRecordsBtn");
    EXPECT_EQ(h.toasts().back(), "No deal records to save yet.");
    EXPECT_TRUE(std::filesystem::is_empty(data.path()));
    // The id becomes part of a file name, so dots and slashes are dropped: "../../etc/x" leaves
    // "etcx", and the file cannot land outside the data folder.
    EXPECT_EQ(Pellora::ResultPanelHistory::recordFileName("../../etc/x"), "deal-records-etcx.jsonl");
    EXPECT_EQ(Pellora::ResultPanelHistory::recordFileName(""), "deal-records-table.jsonl");
}

}  // namespace
