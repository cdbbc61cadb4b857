/*
 * Drives the two complaint forms of the table, one about players and one about the game, through
 * taps and typed text, and checks the HTTP call and toast that follow. The fixture seats two
 * opponents by a room message, then the tests answer the recorded calls by hand with a failure, a
 * refusal, unreadable text or success. A form stays open until a reply with status OK arrives, so
 * one opened form serves several attempts in a row.
 */
#include <gtest/gtest.h>

#include "tests/results/ResultsFixture.h"

namespace {

using namespace resultstest;

// Brings the table to the state the forms need: seated() opens it and sends the room message with
// the chairs and the round, and openForm() switches a form on. Both run a frame so the scene
// catches up before anything is read.
class ReportsTest : public ResultsTest {
public:
    // Ravi and Mina play; Kiran's chair is empty (he left).
    void seated() {
        open();
        json kiran = seatEntry("10", 4, "kiran");
        kiran["PLAYER_STATUS"] = "5";
        h.chat(json{{"TAG", "ROOM_INFO"},
                    {"PLAYER_NAME", "-1"},
                    {"ROOM_ID", kTable},
                    {"ROUND", "3"},
                    {"Verient", "3"},
                    {"VerientType", "101"},
                    {"GAME_ENTRY", "10"},
                    {"Price", "18"},
                    {"ROOM_DATA", json::array({seatEntry(kMe, 1, "Asha"), seatEntry("8", 2, "ravi"),
                                               seatEntry("9", 3, "mina"), kiran})}});
        h.frame();
    }
    // Reads the five row nodes in order and skips the hidden ones, so the position in the list is
    // the row number as long as no hidden row lies between.
    std::vector<std::string> rowNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < 5; ++i) {
            const std::string row = kCanvas + "ReportPlayer/Box/Conatainer/PlayerRow" + std::to_string(i);
            if (h.shown(row)) names.push_back(h.text(row + "/Name"));
        }
        return names;
    }
    void openForm(const std::string& name) {
        // As the table menu opens them: by name.
        h.node(kCanvas + name).setActive(true);
        h.frame();
    }
};

TEST_F(ReportsTest, ThePlayerFormListsTheSeatedOpponentsAndPostsTheTicked) {
    seated();
    openForm("ReportPlayer");
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"Ravi", "Mina"})) << "an empty chair gets no row";

    tap("ReportPlayer/Box/SubmitBtn");
    EXPECT_EQ(h.toasts().back(), "Enter your complaint!");
    EXPECT_EQ(h.http().lastWithTag("REPORT_PLAYER"), nullptr);

    // Nobody ticked: the report still goes, naming no one.
    h.type(kCanvas + "ReportPlayer/Box/Message", "Slow play all evening");
    tap("ReportPlayer/Box/SubmitBtn");
    RecordingHttp::Call* call = h.http().lastWithTag("REPORT_PLAYER");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->fieldNames(), (std::vector<std::string>{"TAG", "user_id", "game_id", "player_id", "message"}));
    EXPECT_EQ(call->field("user_id"), kMe);
    // The id joins the table and the round from the room message, here 3.
    EXPECT_EQ(call->field("game_id"), kTable + "-3");
    EXPECT_EQ(call->field("player_id"), "[]");
    EXPECT_EQ(call->field("message"), "Slow play all evening");
    h.http().fail(*call, "timeout");
    h.frame();
    EXPECT_EQ(h.toasts().back(), "Some error has been occured. Please try again.");
    EXPECT_TRUE(shown("ReportPlayer"));

    // Row 1 is ticked once and row 0 twice, so Ravi's tick is gone again and the list holds Mina's
    // id 9 alone.
    tap("ReportPlayer/Box/Conatainer/PlayerRow1");
    tap("ReportPlayer/Box/Conatainer/PlayerRow0");
    tap("ReportPlayer/Box/Conatainer/PlayerRow0");
    EXPECT_EQ(text("ReportPlayer/Box/Conatainer/PlayerRow1/Tick"), "\u2713");
    tap("ReportPlayer/Box/SubmitBtn");
    call = h.http().lastWithTag("REPORT_PLAYER");
    EXPECT_EQ(call->field("player_id"), "[\"9\"]");
    h.http().respond(*call, 200, R"({"status":"FAILED","message":"Too many reports this hour.","data":[]})");
    h.frame();
    EXPECT_EQ(h.toasts().back(), "Too many reports this hour.");
    EXPECT_TRUE(shown("ReportPlayer")) << "open until the server takes it";
    tap("ReportPlayer/Box/SubmitBtn");
    // The call is looked up anew, as the submit just before made another one.
    h.http().respond(*h.http().lastWithTag("REPORT_PLAYER"), 200,
                     R"({"status":"OK","message":"Thank you, we will look into it.","data":[]})");
    h.frame();
    EXPECT_EQ(h.toasts().back(), "Thank you, we will look into it.");
    EXPECT_FALSE(shown("ReportPlayer"));

    // Opened again, every row starts unticked.
    openForm("ReportPlayer");
    EXPECT_EQ(text("ReportPlayer/Box/Conatainer/PlayerRow1/Tick"), "");
}

TEST_F(ReportsTest, TheGameFormNamesTheGameAndRound) {
    seated();
    // Reached from the score board as well as from the menu.
    tap("GameBar/DetailBtn");
    tap("ScoreBoard/Box/ReportGameBtn");
    ASSERT_TRUE(shown("ReportGameProblem"));
    EXPECT_EQ(text("ReportGameProblem/Box/gameID"), "Game ID : " + kTable);
    EXPECT_EQ(text("ReportGameProblem/Box/Round"), "Round No : 3");
    tap("ReportGameProblem/Box/SubmitBtn");
    EXPECT_EQ(h.toasts().back(), "Enter your complaint!");
    h.type(kCanvas + "ReportGameProblem/Box/Message", "My cards froze");
    tap("ReportGameProblem/Box/SubmitBtn");
    RecordingHttp::Call* call = h.http().lastWithTag("REPORT_GAME");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->fieldNames(), (std::vector<std::string>{"TAG", "user_id", "game_id", "message"}));
    EXPECT_EQ(call->field("game_id"), kTable + "-3");
    // A 200 whose body is not JSON counts as a failure: the same toast as for a timeout, and the
    // form is still there to submit again.
    h.http().respond(*call, 200, "not json");
    h.frame();
    EXPECT_EQ(h.toasts().back(), "Some error has been occured. Please try again.");
    tap("ReportGameProblem/Box/SubmitBtn");
    h.http().respond(*h.http().lastWithTag("REPORT_GAME"), 200, R"({"status":"OK","message":"Reported.","data":[]})");
    h.frame();
    EXPECT_FALSE(shown("ReportGameProblem"));
}

// The result panel has its own button for the player form, which lists the same two opponents
// although a result message has arrived in between.
TEST_F(ReportsTest, TheResultPanelOpensThePlayerForm) {
    seated();
    h.chat(result(kMe, "Asha", false, 20, 20));
    tap("ResultPanel/Box/ReportPlayerBtn");
    EXPECT_TRUE(shown("ReportPlayer"));
    EXPECT_EQ(rowNames().size(), 2u);
}

}  // namespace
