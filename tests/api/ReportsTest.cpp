/*
 * Posts player and game reports to a running server and checks both the answer and the rows in the
 * reports table. Small form builders produce valid forms for Asha, and the tests alter one field
 * at a time to reach a particular refusal. One test fills the hourly limit and so depends on the
 * exact number of reports sent before it; the other expects the table to stay empty to the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ApiServerFixture.h"

namespace {

using nlohmann::json;

// Complaints about players and games, posted over HTTP to the real server as the table's report forms post
// them.
class ReportsTest : public ApiServerFixture {
protected:
    void SetUp() override {
        ApiServerFixture::SetUp();
        asha_ = signUp("Asha", "asha@example.in", "9000000001");
        ravi_ = signUp("Ravi", "ravi@example.in", "9000000002");
        meera_ = signUp("Meera", "meera@example.in", "9000000003");
    }

    // The players argument is the raw text of the player_id field, normally a JSON list of ids.
    // Keeping it as text lets the refusal cases send lists that are malformed.
    Fields playerReport(const std::string& players, const std::string& message = "He took too long on purpose.") {
        return {{"TAG", "REPORT_PLAYER"},
                {"user_id", asha_.id},
                {"game_id", "T9-3"},
                {"player_id", players},
                {"message", message}};
    }
    Fields gameReport(const std::string& message, const std::string& gameId = "T9-3") {
        return {{"TAG", "REPORT_GAME"}, {"user_id", asha_.id}, {"game_id", gameId}, {"message", message}};
    }
    std::string stored() { return queryText("SELECT COUNT(*) FROM reports"); }

    // Works on its own copy of the form, so the caller's stays as it was. A name the form does not
    // have is ignored and no field is added.
    static Fields with(Fields form, const std::string& name, const std::string& value) {
        for (auto& [key, text] : form)
            if (key == name) text = value;
        return form;
    }
    static Fields without(Fields form, const std::string& name) {
        std::erase_if(form, [&](const auto& field) { return field.first == name; });
        return form;
    }

    Account asha_, ravi_, meera_;
};

TEST_F(ReportsTest, ReportsAreStoredForTheSessionsUserUpToTheHourlyLimit) {
    const auto players = json::array({ravi_.id, meera_.id}).dump();
    auto answer = postJson(playerReport(players), asha_.token);
    ASSERT_EQ(answer["status"], "OK") << answer.dump();
    EXPECT_FALSE(answer["message"].get<std::string>().empty()) << "the app shows it as a toast";
    // The game id "T9-3" is stored whole and also split into table "T9" and round 3. The player
    // ids are posted as JSON strings but stored as plain numbers, without quotes.
    EXPECT_EQ(queryText("SELECT kind || '|' || user_id || '|' || game_id || '|' || table_id || '|' || round || '|' || "
                        "player_ids || '|' || message FROM reports"),
              "player|" + asha_.id + "|T9-3|T9|3|[" + ravi_.id + "," + meera_.id + "]|He took too long on purpose.");

    // No player ticked still posts; a complaint of exactly 1,000 letters of any script is fine.
    EXPECT_EQ(postJson(playerReport("[]"), asha_.token)["status"], "OK");
    std::string thousand;
    // Each letter takes three bytes in UTF-8, so the message is 3,000 bytes long. It passes only
    // because the limit counts characters and not bytes.
    for (int i = 0; i < 1000; ++i) thousand += "\xe0\xa4\x85";  // Devanagari letter A
    EXPECT_EQ(postJson(gameReport(thousand), asha_.token)["status"], "OK");
    // An empty round after the dash is accepted, for a game that has not begun. The dash itself is
    // required: "T9" alone is refused in the other test.
    EXPECT_EQ(postJson(gameReport("Stuck before the first round.", "T9-"), asha_.token)["status"], "OK");
    // Four reports are stored already, so these six, numbered 4 to 9, bring the total to exactly
    // ten, the last one the limit allows.
    for (int i = 4; i < 10; ++i)
        EXPECT_EQ(postJson(gameReport("Report " + std::to_string(i)), asha_.token)["status"], "OK") << i;
    EXPECT_EQ(stored(), "10");

    answer = postJson(gameReport("One too many"), asha_.token);
    EXPECT_EQ(answer["status"], "FAILED");
    EXPECT_NE(answer["message"].get<std::string>().find("last hour"), std::string::npos) << answer.dump();
    EXPECT_EQ(postJson(playerReport(players), asha_.token)["status"], "FAILED") << "both kinds share the limit";
    EXPECT_EQ(stored(), "10");

    // The limit is each player's own.
    EXPECT_EQ(postJson(with(gameReport("Mine"), "user_id", ravi_.id), ravi_.token)["status"], "OK");
}

TEST_F(ReportsTest, BadReportsAreRefusedWithAReasonAndNothingIsStored) {
    struct Case {
        const char* what;
        Fields form;
        std::string token;
    };
    const auto players = json::array({ravi_.id}).dump();
    // Each form starts from one of the builders, sent with Asha's session unless the case is about
    // the session itself. The string 'x' is a valid message, so it is not what gets the other
    // forms refused.
    const std::vector<Case> cases = {
        {"text over 1,000 characters", gameReport(std::string(1001, 'x')), asha_.token},
        {"empty text", gameReport(""), asha_.token},
        {"only spaces", gameReport("  \n "), asha_.token},
        {"a control character", gameReport("bad\x01text"), asha_.token},
        {"no message", without(gameReport("x"), "message"), asha_.token},
        {"game id without a round", gameReport("x", "T9"), asha_.token},
        {"game id without a table", gameReport("x", "-3"), asha_.token},
        {"game id with letters for a round", gameReport("x", "T9-three"), asha_.token},
        {"game id with a space", gameReport("x", "T 9-3"), asha_.token},
        {"game id with quotes", gameReport("x", "T9'--3"), asha_.token},
        {"no game id", without(gameReport("x"), "game_id"), asha_.token},
        {"player ids that are not JSON", playerReport("ravi"), asha_.token},
        {"player ids in an object", playerReport(R"({"id": "2"})"), asha_.token},
        {"a player id that is not a number", playerReport(R"(["abc"])"), asha_.token},
        {"a player id of zero", playerReport(R"(["0"])"), asha_.token},
        {"a negative player id", playerReport(R"(["-2"])"), asha_.token},
        {"a player twice", playerReport(json::array({ravi_.id, ravi_.id}).dump()), asha_.token},
        {"a player who does not exist", playerReport(R"(["999999"])"), asha_.token},
        {"reporting oneself", playerReport(json::array({asha_.id}).dump()), asha_.token},
        {"seventeen players", playerReport(json(std::vector<std::string>(17, ravi_.id)).dump()), asha_.token},
        {"no player ids", without(playerReport(players), "player_id"), asha_.token},
        {"someone else's user id", with(gameReport("x"), "user_id", ravi_.id), asha_.token},
        {"no user id", without(gameReport("x"), "user_id"), asha_.token},
        {"no session", gameReport("x"), ""},
    };
    for (const auto& c : cases) {
        const auto answer = postJson(c.form, c.token);
        EXPECT_EQ(answer["status"], "FAILED") << c.what;
        EXPECT_FALSE(answer.value("message", "").empty()) << c.what;
    }
    // Text that is not UTF-8 is refused before any operation sees it.
    const auto notText = post(gameReport("caf\xe9"), asha_.token);
    // The byte 0xE9 announces a longer UTF-8 sequence that never follows. The request is sent with
    // post instead of postJson because the HTTP status is checked here as well as the JSON answer.
    EXPECT_EQ(notText.status, 400);
    EXPECT_EQ(json::parse(notText.body)["status"], "FAILED");
    // An account that was switched off keeps its session token until it expires, but cannot report.
    ASSERT_TRUE(server_->storage().setUserActive(std::stoll(asha_.id), false));
    // Switching the account off comes last because it would make the earlier cases fail for that
    // reason alone. The count afterwards covers this refusal too.
    EXPECT_EQ(postJson(gameReport("x"), asha_.token)["status"], "FAILED");
    EXPECT_EQ(stored(), "0");
}

}  // namespace
