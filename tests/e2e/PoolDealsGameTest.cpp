#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/ServerPair.h"

namespace {

using nlohmann::json;

constexpr int kFeePercent = 10;
constexpr std::int64_t kEntryPaise = 1'000;  // --stake 10: an entry of Rs. 10

// One whole game at a cash table of the bots. The bots' drops are scripted where the case needs a Pool
// game to come out the same every time: bot 0 holds (never drops, never shows, and wins every deal the
// others leave), bot 1 drops at its first turn (20 or 25), bot 2 at its first turn after a draw (40 or 50).
struct GameCase {
    const char* name;
    std::vector<std::string> arguments;  // the game, the table and the bots' plans
    int bots;
    int deals;  // about how many deals the game takes, for the run's time limit
    const char* mobileBase;
    // The bots' user ids come in bot order.
    std::function<void(const json& summary, const std::vector<json>& deals, const std::vector<std::string>& bots)>
        expect;
};

void PrintTo(const GameCase& game, std::ostream* out) { *out << game.name; }

// The number of deal rows of this status in the game.
int rowsWith(const std::vector<json>& deals, const std::string& status) {
    int count = 0;
    for (const auto& deal : deals)
        for (const auto& row : deal["result"]) count += row.value("status", "") == status ? 1 : 0;
    return count;
}

std::int64_t entriesOf(const json& summary, const std::string& user) {
    for (const auto& player : summary["players"])
        if (ServerPair::textOf(player["userId"]) == user) return std::stoll(ServerPair::textOf(player["entries"]));
    return 0;
}

class PoolDealsGame : public ServerPair, public ::testing::WithParamInterface<GameCase> {
protected:
    void SetUp() override {
        roomSettings["RUMMY_ROOM_FEE_PERCENT"] = std::to_string(kFeePercent);
        ServerPair::SetUp();
    }

    std::int64_t platformPaise() { return std::stoll(query("SELECT balance_paise FROM platform_account")[0][0]); }

    // The game's summary once the web API holds its settlement (the table settles as the game ends, perhaps
    // after the bots left).
    json settledSummary() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            const auto rows = query("SELECT record FROM deals WHERE settled = 1 AND record LIKE '%\"kind\":\"game\"%'");
            if (!rows.empty() || std::chrono::steady_clock::now() > deadline)
                return rows.empty() ? json() : json::parse(rows[0][0]);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    std::vector<json> storedRecords() {
        std::vector<json> records;
        for (const auto& row : query("SELECT record FROM deals ORDER BY created_at, deal_id"))
            records.push_back(json::parse(row[0]));
        return records;
    }
};

TEST_P(PoolDealsGame, BotsPlayAWholeGameThatSettlesOnceAndRecounts) {
    const GameCase& game = GetParam();
    const std::string bots = std::to_string(game.bots);
    const std::string seats = game.bots == 2 ? "2" : "6";
    const std::vector<std::string> accounts = {"--seats", seats, "--bots", bots, "--mobile-base", game.mobileBase};
    auto made = runBots({"--seats", seats, "--bots", bots, "--mobile-base", game.mobileBase, "--deals", "0"}, 0);
    ASSERT_EQ(made.status, 0) << made.output;
    std::vector<std::string> players;
    for (const auto& join : linesOf(made, "joined")) players.push_back(join["bot"]);
    ASSERT_EQ(players.size(), static_cast<std::size_t>(game.bots)) << made.output;
    deposit(players, 1'000 * 100);
    const auto before = balances();
    const std::int64_t platformBefore = platformPaise();

    std::vector<std::string> arguments = accounts;
    arguments.insert(arguments.end(), {"--stake", "10", "--games", "1"});
    arguments.insert(arguments.end(), game.arguments.begin(), game.arguments.end());
    const auto run = runBots(arguments, game.deals * 2);
    ASSERT_EQ(run.status, 0) << run.output;

    SCOPED_TRACE(run.output);
    const json summary = settledSummary();
    ASSERT_TRUE(summary.is_object()) << "no settled game summary";
    // Each deal's record and the game's settlement go to the web API side by side: the last record may
    // land just after the settlement.
    std::vector<json> records;
    std::vector<json> deals;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        records = storedRecords();
        deals.clear();
        for (const auto& record : records)
            if (record.value("gameId", "") == summary["gameId"] && !record.contains("kind")) deals.push_back(record);
        if (deals.size() >= summary["deals"].size()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < deadline);
    ASSERT_EQ(deals.size(), summary["deals"].size()) << "every deal of the game is stored";

    // The money: the entries paid are the prizes and the fee; each player's balance moved by its prizes less
    // its entries; the platform grew by the fee; no hold is left.
    std::int64_t entries = 0;
    for (const auto& player : summary["players"]) entries += std::stoll(textOf(player["entries"]));
    std::map<std::string, std::int64_t> prizes;
    std::int64_t prized = 0;
    for (const auto& prize : summary["prizes"]) {
        prizes[textOf(prize["userId"])] += std::stoll(textOf(prize["paise"]));
        prized += std::stoll(textOf(prize["paise"]));
    }
    const std::int64_t fee = std::stoll(textOf(summary["feePaise"]));
    EXPECT_EQ(entries * kEntryPaise, prized + fee) << summary.dump();
    EXPECT_EQ(fee, entries * kEntryPaise * kFeePercent / 100);
    std::map<std::string, std::int64_t> changes;
    for (const auto& player : players)
        changes[player] = (prizes.count(player) ? prizes.at(player) : 0) - entriesOf(summary, player) * kEntryPaise;
    const auto after = settledBalances(before, changes);
    for (const auto& player : players) EXPECT_EQ(after.at(player) - before.at(player), changes.at(player)) << player;
    EXPECT_EQ(platformPaise() - platformBefore, fee);
    EXPECT_EQ(query("SELECT COUNT(*) FROM holds")[0][0], "0");
    EXPECT_EQ(query("SELECT COUNT(*) FROM users u WHERE coin_paise != "
                    "(SELECT COALESCE(SUM(amount_paise), 0) FROM ledger l WHERE l.user_id = u.id)")[0][0],
              "0");
    EXPECT_EQ(query("SELECT COALESCE(SUM(amount_paise), 0) FROM ledger WHERE deal_id = '" +
                    summary["gameId"].get<std::string>() + "'")[0][0],
              "0")
        << "the players' changes and the fee of the game add up to nothing";

    // The independent recount agrees with every record and the summary.
    const auto [status, output] = verifyRecords(records, {"--fee-percent", std::to_string(kFeePercent)});
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("ok game " + summary["gameId"].get<std::string>() + "\n"), std::string::npos) << output;
    game.expect(summary, deals, players);
}

// Bot 2 is eliminated after three deals (120), rejoins at 61 (bot 1 has 60), is out again after the fourth
// (101) with bot 1 at 80, which closes the rejoin; bot 1 is out after the sixth and bot 0 wins.
const GameCase kPool101ToItsWinner{
    "Pool101ToItsWinner",
    {"--game", "pool101", "--drops", "hold,first,second", "--rejoin"},
    3,
    6,
    "8400000000",
    [](const json& summary, const std::vector<json>& deals, const std::vector<std::string>& bots) {
        EXPECT_EQ(deals.size(), 6u);
        EXPECT_EQ(rowsWith(deals, "Eliminated"), 3) << "bot 2 twice, bot 1 once";
        EXPECT_TRUE(summary["split"].is_null());
        EXPECT_EQ(entriesOf(summary, bots[2]), 2) << "bot 2 rejoined once";
        EXPECT_EQ(ServerPair::textOf(summary["winner"]), bots[0]);
    }};

// The same start; once bot 2 has rejoined, the three split the prize: 6, 3 and 2 drops' weight.
const GameCase kPool101Split{
    "Pool101Split",
    {"--game", "pool101", "--drops", "hold,first,second", "--rejoin", "--split"},
    3,
    3,
    "8400000100",
    [](const json& summary, const std::vector<json>& deals, const std::vector<std::string>& bots) {
        EXPECT_EQ(deals.size(), 3u);
        EXPECT_EQ(rowsWith(deals, "Eliminated"), 1);
        ASSERT_TRUE(summary["split"].is_object()) << summary.dump();
        EXPECT_TRUE(summary["winner"].is_null());
        EXPECT_EQ(summary["prizes"].size(), 3u);
        EXPECT_EQ(entriesOf(summary, bots[2]), 2);
    }};

// Bot 1 gives 50 a deal: out at 250 after the fifth.
const GameCase kPool201{"Pool201",
                        {"--game", "pool201", "--drops", "hold,second"},
                        2,
                        5,
                        "8400000200",
                        [](const json& summary, const std::vector<json>& deals, const std::vector<std::string>& bots) {
                            EXPECT_EQ(deals.size(), 5u);
                            EXPECT_EQ(ServerPair::textOf(summary["winner"]), bots[0]);
                        }};

const GameCase kDealsOfTwo{"DealsOfTwo",
                           {"--game", "deals2", "--drops", "never"},
                           2,
                           3,
                           "8400000300",
                           [](const json& summary, const std::vector<json>& deals, const std::vector<std::string>&) {
                               EXPECT_GE(deals.size(), 2u);
                               EXPECT_FALSE(summary["winner"].is_null());
                           }};

const GameCase kDealsOfThree{"DealsOfThree",
                             {"--game", "deals3", "--drops", "never"},
                             3,
                             4,
                             "8400000400",
                             [](const json& summary, const std::vector<json>& deals, const std::vector<std::string>&) {
                                 EXPECT_GE(deals.size(), 3u);
                                 EXPECT_FALSE(summary["winner"].is_null());
                             }};

INSTANTIATE_TEST_SUITE_P(Games, PoolDealsGame,
                         ::testing::Values(kPool101ToItsWinner, kPool101Split, kPool201, kDealsOfTwo, kDealsOfThree),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
