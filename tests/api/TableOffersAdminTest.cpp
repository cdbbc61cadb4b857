/*
 * Checks the offers a new server starts with and the command-line tool that changes them while the
 * server runs. offers asks the server over HTTP, while admin starts the tool as a separate process
 * on the same database, so a change made by the tool has to reach the server's next answer without
 * a restart. The tests that edit run a command, look at its exit status and output, then ask the
 * server again.
 */
#include <gtest/gtest.h>
#include <filesystem>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/ApiServerFixture.h"
#include "tests/support/ChildProcess.h"

namespace {

using nlohmann::json;

// The lobby's offers as the real server lists them, edited by the operator's real rummy-api-admin program on
// the running server's database.
class TableOffersAdminTest : public ApiServerFixture {
protected:
    // Asks without a token, so the list is open to callers who are not signed in. The check is an
    // EXPECT because a fatal assertion cannot be used in a function that returns a value.
    json offers() {
        const auto answer = postJson({{"TAG", "PRE_ROOMS"}});
        EXPECT_EQ(answer["status"], "OK");
        return answer["data"];
    }

    struct Run {
        int status;
        std::string output;
        std::string errors;
    };
    // Puts the option naming the database first and the command after it, then waits for the tool
    // to end. Refusals are tested through the same path, so a non-zero status is handed back and
    // is no failure here.
    Run admin(const std::vector<std::string>& command) {
        std::vector<std::string> arguments = {"--database", server_->settings().databasePath};
        // A PostgreSQL database is named the way the server's own settings file names it.
        if (server_->settings().databaseBackend == "postgres") {
            const auto config = folder_.file("api-server.conf");
            // The stream is a temporary, closed at the end of the statement, so the permissions
            // are narrowed on a finished file.
            std::ofstream(config) << "storage = postgres\npostgres = " << server_->settings().postgres
                                  << "\ntoken_secret = " << kSecret << "\n";
            // The server's user alone may read a file holding the secret, as the tools require.
            std::filesystem::permissions(config,
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
            // Replaces the --database pair, since the config file now names the database.
            arguments = {"--config", config};
        }
        arguments.insert(arguments.end(), command.begin(), command.end());
        // runs_ goes up before it is used, so the runs get admin-1, admin-2 and so on and do not
        // share a path.
        ChildProcess tool(RUMMY_API_ADMIN_PATH, arguments, {}, folder_.file("admin-" + std::to_string(++runs_)));
        EXPECT_TRUE(tool.started());
        // The wait comes first, so that output and errors are read after the tool has ended or its
        // 20 seconds are over.
        const int status = tool.waitForExit(std::chrono::seconds(20));
        return {status, tool.output(), tool.errors()};
    }

    // Ids are compared as text, as the server sends them. An id that is not listed gives a json
    // null, which the check after a removal relies on.
    static json find(const json& list, const std::string& id) {
        for (const auto& offer : list)
            if (offer["id"] == id) return offer;
        return nullptr;
    }

    TemporaryFolder folder_{"rummy-offers-admin"};
    int runs_ = 0;
};

// Groups the server's list by kind of table, then compares the groups with two price lists, one
// for Points and one shared by Pool and Deals.
TEST_F(TableOffersAdminTest, ANewServerOffersEveryKindAtARangeOfStakesForCashAndPractice) {
    // (game type, kind, variant, seats) -> the prices offered
    std::map<std::tuple<std::string, std::string, std::string, std::string>, std::set<std::string>> offered;
    std::set<std::string> ids;
    for (const auto& offer : offers()) {
        EXPECT_EQ(offer["number_of_player"], "0");
        EXPECT_TRUE(ids.insert(offer["id"].get<std::string>()).second) << "ids are unique";
        // Offers that differ just in price fall into one set, because the other four texts
        // together form the key.
        offered[{offer["game_type"], offer["game_veriant"], offer["veriant_type"], offer["max_player"]}].insert(
            offer["price"].get<std::string>());
    }
    // Prices are compared as the exact text the server sends, so "1" or "0.1" would not match.
    const std::set<std::string> points = {"0.10", "0.25", "0.50", "1.00", "2.00", "5.00", "10.00"};
    const std::set<std::string> entries = {"5.00", "10.00", "25.00", "50.00", "100.00", "250.00", "500.00"};
    // Counts the combinations as they are checked: for one game type, 2 seat counts x 5 kinds plus
    // best of 2 makes 11, so 22 in the end.
    std::size_t kinds = 0;
    for (const std::string type : {"1", "3"}) {
        for (const std::string seats : {"2", "6"}) {
            EXPECT_EQ((offered[{type, "1", "0", seats}]), points) << "Points, game type " << type << ", " << seats;
            for (const std::string pool : {"101", "201"})
                EXPECT_EQ((offered[{type, "3", pool, seats}]), entries) << "Pool " << pool << ", " << seats;
            for (const std::string deals : {"3", "6"})
                EXPECT_EQ((offered[{type, "2", deals, seats}]), entries) << "Deals best of " << deals << ", " << seats;
            kinds += 5;
        }
        EXPECT_EQ((offered[{type, "2", "2", "2"}]), entries) << "Deals best of 2";
        ++kinds;
    }
    // A combination the loops did not look up would push the size above 22. Looking up one that is
    // not offered adds a key as well, but its empty set has then already failed a comparison
    // above.
    EXPECT_EQ(offered.size(), kinds) << "best of 2 is for two players only, and nothing else is offered";
}

// The steps build on each other: add, reprice, remove, add again, then the refusals, which use the
// ids left by the earlier steps.
TEST_F(TableOffersAdminTest, TheOperatorsToolAddsRemovesAndRepricesOffersOfARunningServer) {
    const auto before = offers();
    // Takes the last listed offer to have the highest id; the ids expected for the two additions,
    // lastId + 1 and lastId + 2, are derived from it.
    const auto lastId = std::stoi(before.back()["id"].get<std::string>());

    auto run = admin({"offers", "add", "--game-type", "1", "--variant", "3", "--variant-type", "201", "--seats", "6",
                      "--price", "1000"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto added = std::to_string(lastId + 1);
    EXPECT_NE(run.output.find("added offer " + added), std::string::npos) << run.output;
    auto now = offers();
    ASSERT_EQ(now.size(), before.size() + 1);
    // The price was typed as 1000 and comes back as 1000.00, and the new offer stands at the end
    // of the list.
    EXPECT_EQ(now.back(), (json{{"id", added},
                                {"game_type", "1"},
                                {"game_veriant", "3"},
                                {"veriant_type", "201"},
                                {"price", "1000.00"},
                                {"max_player", "6"},
                                {"number_of_player", "0"}}));

    const auto first = before[0]["id"].get<std::string>();
    run = admin({"offers", "set-price", first, "0.05"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(find(offers(), first)["price"], "0.05");

    run = admin({"offers", "remove", added});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(find(offers(), added).is_null());
    // Removal hides the offer from the lobby, but the tool still knows it and shows it with a mark
    // under --all.
    run = admin({"offers", "list", "--all"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("(removed)"), std::string::npos) << run.output;

    // A removed offer's id is not given again: a room made from it keeps meaning that offer.
    run = admin({"offers", "add", "--game-type", "3", "--variant", "1", "--seats", "2", "--price", "20"});
    // The command leaves out --variant-type, which the tool accepts for variant 1.
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("added offer " + std::to_string(lastId + 2)), std::string::npos) << run.output;

    // Refusals change nothing.
    const auto settled = offers();
    struct Case {
        const char* what;
        std::vector<std::string> command;
        int status;
    };
    // Status 2 marks a command that cannot be read: a bad number, an unknown word, a missing
    // option. Status 1 marks a readable one that the rules or the stored offers refuse. So a price
    // of 0.125 gives 2 and a price of 0 gives 1. The existing offer is the 0.25 Points table for
    // two, one of those a new server starts with.
    const std::vector<Case> refused = {
        {"a kind the tables do not play",
         {"offers", "add", "--game-type", "1", "--variant", "4", "--seats", "2", "--price", "5"},
         1},
        {"best of 2 for six",
         {"offers", "add", "--game-type", "1", "--variant", "2", "--variant-type", "2", "--seats", "6", "--price", "5"},
         1},
        {"an offer that exists",
         {"offers", "add", "--game-type", "1", "--variant", "1", "--seats", "2", "--price", "0.25"},
         1},
        {"a price with three decimals", {"offers", "set-price", first, "0.125"}, 2},
        {"a price of nothing", {"offers", "set-price", first, "0"}, 1},
        {"an unknown offer", {"offers", "remove", "99999"}, 1},
        {"a removed offer", {"offers", "set-price", added, "5"}, 1},
        {"an id that is no number", {"offers", "remove", "1; DROP TABLE pre_rooms"}, 2},
        {"an unknown command", {"offers", "rename", first}, 2},
        {"a missing option", {"offers", "add", "--game-type", "1"}, 2},
    };
    // A refusal must also say something on the error output, not just end with a status.
    for (const auto& c : refused) {
        run = admin(c.command);
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.errors;
        EXPECT_FALSE(run.errors.empty()) << c.what;
    }
    // Compares the whole lists, so a refused command that still changed a price or added an offer
    // would show.
    EXPECT_EQ(offers(), settled);
}

}  // namespace
