#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/ServerPair.h"

namespace {

using nlohmann::json;

std::int64_t paise(const std::string& rupees) { return std::llround(std::stod(rupees) * 100); }

class CashTableGameTest : public ServerPair {};

TEST_F(CashTableGameTest, BotsSignInAndSitAtOneTableWithTheLobbysProperties) {
    const std::vector<std::string> arguments = {"--seats", "6",   "--bots",        "3",         "--deals", "0",
                                                "--stake", "0.5", "--mobile-base", "8300000000"};
    const auto first = runBots(arguments, 0);
    ASSERT_EQ(first.status, 0) << first.output;
    const auto joins = linesOf(first, "joined");
    ASSERT_EQ(joins.size(), 3u) << first.output;
    std::set<std::string> bots;
    for (const auto& join : joins) {
        bots.insert(join["bot"].get<std::string>());
        EXPECT_EQ(join["room"], joins[0]["room"]) << "the bots of one process sit at one table";
        const auto& meta = join["meta"];
        EXPECT_EQ(meta["PLAYER"], join["bot"]);
        EXPECT_EQ(meta["ROOM"], join["room"]);
        // The table confirms the properties the bots asked for: a public cash Points table.
        for (const auto& [key, wanted] : std::map<std::string, double>{
                 {"GameType", 1}, {"Verient", 1}, {"VerientType", 0}, {"Table", 6}, {"GameMode", 1}, {"Price", 0.5}})
            EXPECT_EQ(std::stod(textOf(meta[key])), wanted) << key << " in " << meta.dump();
    }
    EXPECT_EQ(bots.size(), 3u);
    EXPECT_EQ(query("SELECT COUNT(*) FROM users WHERE mobile BETWEEN '8300000000' AND '8300000002'")[0][0], "3");

    // The same accounts again: the bots log in instead of signing up.
    const auto again = runBots(arguments, 0);
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("logged in"), std::string::npos) << again.output;
    EXPECT_EQ(again.output.find("signed up"), std::string::npos) << again.output;
    EXPECT_EQ(query("SELECT COUNT(*) FROM users")[0][0], "3");
}

struct TableCase {
    int seats;
    int deals;
    const char* mobileBase;
};

void PrintTo(const TableCase& table, std::ostream* out) {
    *out << table.seats << " seats, " << table.deals << " deals";
}

class CashTableGamePlay : public CashTableGameTest, public ::testing::WithParamInterface<TableCase> {
protected:
    // One deal as every bot at its table saw it: keyed by the deck commitment, which no two deals share.
    static std::map<std::string, std::vector<json>> dealsByTable(const std::vector<json>& deals) {
        std::map<std::string, std::vector<json>> out;
        for (const auto& deal : deals) {
            const std::string commit = deal.value("deck_commit", "");
            out[commit.empty() ? deal["room"].get<std::string>() + "#" + std::to_string(deal["deal"].get<int>())
                               : commit]
                .push_back(deal);
        }
        return out;
    }

    static std::map<std::string, std::string> pointsOf(const json& deal) {
        std::map<std::string, std::string> out;
        for (const auto& row : deal["rows"]) out[row["player"]] = row["points"];
        return out;
    }

    // Checks one deal; adds what each player won or lost, in paise, to `changes`.
    static void checkDeal(const std::vector<json>& views, double stake, std::map<std::string, std::int64_t>& changes) {
        const json& deal = views.front();
        SCOPED_TRACE("deal " + deal.dump());
        EXPECT_FALSE(deal["ended_by"].get<std::string>().empty());
        for (const auto& view : views) EXPECT_EQ(pointsOf(view), pointsOf(deal)) << "the players saw different results";

        std::string validShow;  // who made the valid show
        for (const auto& verdict : deal["verdicts"])
            if (verdict["valid"].get<bool>()) validShow = verdict["player"];
        int winners = 0;
        for (const auto& row : deal["rows"]) {
            const int points = std::stoi(row["points"].get<std::string>());
            EXPECT_GE(points, 0);
            EXPECT_LE(points, 80) << "points are capped at 80";
            if (row["winner"].get<bool>()) {
                ++winners;
                EXPECT_EQ(points, 0) << "the winner counts no points";
                if (!validShow.empty()) {
                    EXPECT_EQ(row["player"], validShow) << "the one who showed validly wins";
                }
            }
        }
        // Without any show, a winner is the one player left when the others dropped or went.
        const bool lastPlayerLeft =
            deal["ended_by"] == "NO_OPPONENT" || (deal["declarer"] == "" && (winners == 1 || deal["rows"].empty()));
        EXPECT_TRUE(!validShow.empty() || lastPlayerLeft) << "a deal ends with a valid show or with one player left";
        if (!deal["rows"].empty()) {
            EXPECT_EQ(winners, 1);
        }

        for (const auto& amount : deal["amounts"]) {
            const std::string player = amount["player"];
            const std::int64_t value = paise(amount["value"]);
            changes[player] += amount["won"].get<bool>() ? value : -value;
            if (amount["won"].get<bool>()) continue;
            // A loser pays its points at the table's rupees a point.
            const auto points = pointsOf(deal);
            if (points.count(player)) {
                EXPECT_EQ(value, std::llround(std::stoi(points.at(player)) * stake * 100)) << "the loss of " << player;
            }
        }
    }

    // The deal records the web API keeps with each settlement, wherever its schema holds them: every text
    // that reads as a record (an object with "dealId" and "moves").
    std::vector<json> storedDealRecords() {
        std::vector<json> records;
        for (const auto& table : query("SELECT name FROM sqlite_master WHERE type = 'table'"))
            for (const auto& column : query("SELECT name FROM pragma_table_info('" + table[0] + "')"))
                for (const auto& row : query("SELECT \"" + column[0] + "\" FROM \"" + table[0] + "\" WHERE \"" +
                                             column[0] + "\" LIKE '{%\"moves\"%'")) {
                    auto record = json::parse(row[0], nullptr, false);
                    if (record.is_object() && record.contains("dealId")) records.push_back(std::move(record));
                }
        return records;
    }

    // rummy-verify-deal replays every record against the deck its seed orders and recounts its result.
    void verifyDeals(const std::vector<json>& records) {
        const auto [status, output] = verifyRecords(records);
        EXPECT_EQ(status, 0) << output;
    }
};

TEST_P(CashTableGamePlay, BotsPlayWholeDealsThatAddUp) {
    const TableCase table = GetParam();
    const std::string seats = std::to_string(table.seats);
    const std::vector<std::string> accounts = {"--seats", seats, "--mobile-base", table.mobileBase};
    // The accounts first, so their money can be read before the game.
    auto made = runBots({"--seats", seats, "--mobile-base", table.mobileBase, "--deals", "0"}, 0);
    ASSERT_EQ(made.status, 0) << made.output;
    std::vector<std::string> bots;
    for (const auto& join : linesOf(made, "joined")) bots.push_back(join["bot"]);
    ASSERT_EQ(bots.size(), static_cast<std::size_t>(table.seats)) << made.output;
    deposit(bots, 1000 * 100);
    const auto before = balances();

    std::vector<std::string> arguments = accounts;
    arguments.insert(arguments.end(), {"--deals", std::to_string(table.deals), "--stake", "1"});
    const auto game = runBots(arguments, table.deals * 4);
    EXPECT_EQ(linesOf(game, "joined").size(), static_cast<std::size_t>(table.seats)) << game.output;
    ASSERT_NE(game.status, kNoDealStatus)
        << "the table started no deal within " << kStepSeconds << " s of the bots' game requests\n"
        << game.output;
    ASSERT_EQ(game.status, 0) << game.output;

    const auto deals = linesOf(game, "deal");
    const auto byTable = dealsByTable(deals);
    EXPECT_GE(byTable.size(), static_cast<std::size_t>(table.deals)) << game.output;
    std::map<std::string, std::int64_t> changes;
    for (const auto& [key, views] : byTable) checkDeal(views, 1.0, changes);

    // The ledger: every account changed by what the table announced, so together they lost the fees.
    const auto after = settledBalances(before, changes);
    std::int64_t total = 0;
    for (const auto& [user, balance] : after) {
        const std::int64_t change = balance - (before.count(user) ? before.at(user) : 0);
        EXPECT_EQ(change, changes.count(user) ? changes.at(user) : 0) << "the balance of user " << user;
        EXPECT_GE(balance, 0) << "user " << user;
        total += change;
    }
    EXPECT_LE(total, 0) << "the players together can only lose the fees";
    EXPECT_EQ(query("SELECT COUNT(*) FROM users WHERE coin_paise < 0 OR deposit_paise < 0 OR bonus_paise < 0")[0][0],
              "0");

    // The deal records: each one recounted by the verifier, each one's money adding up to minus its fee,
    // and together the whole change of the players' balances.
    const auto records = storedDealRecords();
    ASSERT_GE(records.size(), byTable.size()) << "the web API holds fewer deal records than deals were played";
    verifyDeals(records);
    std::int64_t fees = 0;
    std::int64_t recorded = 0;
    for (const auto& record : records) {
        std::int64_t sum = 0;
        for (const auto& row : record["result"]) sum += std::stoll(textOf(row["paise"]));
        const std::int64_t feePaise = std::stoll(textOf(record["feePaise"]));
        EXPECT_EQ(sum, -feePaise) << record.dump();
        fees += feePaise;
        recorded += sum;
        // What the table told the players is what its record says: the deal is found by its commitment.
        const std::string commitment = record.value("commitment", "");
        const auto seen = std::find_if(byTable.begin(), byTable.end(), [&](const auto& deal) {
            return !commitment.empty() && deal.first.find(commitment) != std::string::npos;
        });
        if (seen == byTable.end()) {
            ADD_FAILURE() << "no bot saw the deal committed to " << commitment;
            continue;
        }
        const auto shown = pointsOf(seen->second.front());
        for (const auto& row : record["result"]) {
            const std::string user = textOf(row["userId"]);
            const std::string points = textOf(row["points"]);
            EXPECT_TRUE(shown.count(user) && std::stoi(shown.at(user)) == std::stoi(points))
                << "user " << user << " has " << points << " points in the record of " << record["dealId"];
        }
        EXPECT_GE(feePaise, 0) << record.dump();
    }
    EXPECT_EQ(total, -fees) << "the ledger's total change is minus the fees";
    EXPECT_EQ(total, recorded);

    // The ledger itself: every account's rows add up to its balance, the deals' rows to minus the fees the
    // platform booked, and no stake is still on hold.
    EXPECT_EQ(query("SELECT COUNT(*) FROM users u WHERE coin_paise != "
                    "(SELECT COALESCE(SUM(amount_paise), 0) FROM ledger l WHERE l.user_id = u.id)")[0][0],
              "0");
    EXPECT_EQ(query("SELECT COALESCE(SUM(amount_paise), 0) FROM ledger WHERE kind = 'deal'")[0][0],
              std::to_string(-fees));
    EXPECT_EQ(query("SELECT COALESCE(SUM(amount_paise), 0) FROM ledger WHERE kind = 'fee'")[0][0],
              std::to_string(fees));
    EXPECT_EQ(query("SELECT COALESCE(SUM(fee_paise), 0) FROM deals")[0][0], std::to_string(fees));
    EXPECT_EQ(query("SELECT COUNT(*) FROM holds")[0][0], "0");
}

INSTANTIATE_TEST_SUITE_P(Tables, CashTableGamePlay,
                         ::testing::Values(TableCase{2, 3, "8100000000"}, TableCase{6, 2, "8200000000"}),
                         [](const auto& test) { return std::to_string(test.param.seats) + "Seats"; });

}  // namespace
