// The score board of a busy table: TABLE_INFO through the web API service without sockets, for a player of
// the table's newest game (six rounds of six players) and for a stranger, with 100 to 10,000 older deal
// records of realistic size (about 9 KB each: six hands, 150 moves) stored at the same table. And what the
// seat index costs every stored record: a deal record written with and without the index's trigger.
#include <benchmark/benchmark.h>

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/api/ApiService.h"
#include "server/api/ApiSessionStore.h"
#include "server/api/SqliteStorage.h"
#include "server/auth/SessionToken.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using nlohmann::json;

const std::string kSecret = "bench-secret-0123456789-abcdefghijklmnop";

json dealRecord(const std::string& dealId, const std::string& gameId, int round,
                const std::vector<std::int64_t>& users) {
    auto players = json::array();
    auto result = json::array();
    auto moves = json::array();
    for (std::size_t seat = 0; seat < users.size(); ++seat) {
        players.push_back({{"seat", seat}, {"userId", std::to_string(users[seat])}, {"name", "Player"}});
        auto cards = json::array();
        for (int c = 0; c < 13; ++c) cards.push_back(static_cast<int>(seat) * 13 + c);
        moves.push_back({{"t", 0}, {"kind", "deal"}, {"user", std::to_string(users[seat])}, {"cards", cards}});
        auto hand = json::array();
        for (int c = 0; c < 13; ++c) hand.push_back({{"INDEX", c}, {"CARD_INDEX", c + 1}});
        result.push_back({{"userId", std::to_string(users[seat])},
                          {"points", 20},
                          {"winner", seat == 0},
                          {"paise", 0},
                          {"score", 20 * round},
                          {"status", seat == 0 ? "WINNER" : "Lost"},
                          {"cards", hand}});
    }
    for (int m = 0; m < 150; ++m)
        moves.push_back({{"t", m * 1000},
                         {"kind", m % 2 ? "discard" : "draw"},
                         {"user", std::to_string(users[0])},
                         {"from", "closed"},
                         {"card", m}});
    return {{"dealId", dealId},
            {"table", "busy"},
            {"gameId", gameId},
            {"round", round},
            {"joker", 7},
            {"seed", std::string(64, 'a')},
            {"commitment", std::string(64, 'b')},
            {"players", players},
            {"moves", moves},
            {"result", result},
            {"feePaise", 0}};
}

// One database per table size, filled once.
class BusyTable {
public:
    static BusyTable& of(int olderDeals) {
        static std::map<int, std::unique_ptr<BusyTable>> tables;
        auto& table = tables[olderDeals];
        if (!table) table.reset(new BusyTable(olderDeals));
        return *table;
    }

    std::string tableInfo(std::int64_t user) {
        auto& token = tokens_[user];
        // One session a player, opened outside the measured part's first run only.
        if (token.empty())
            token = SessionToken::issue(std::to_string(user), 4'000'000'000, kSecret,
                                        api::ApiSessionStore(storage_).open(user, std::time(nullptr), 86400).id);
        return service_
            ->handle({"POST", "/api/index.php", "application/x-www-form-urlencoded", "Bearer " + token,
                      "TAG=TABLE_INFO&table=busy"})
            .body;
    }
    std::int64_t player() const { return players_[0]; }
    std::int64_t stranger() const { return stranger_; }

private:
    explicit BusyTable(int olderDeals) : storage_(folder_.file("api.sqlite")) {
        api::ApiSettings settings;
        settings.tokenSecret = kSecret;
        settings.passwordOpsLimit = 1;
        settings.passwordMemLimit = 8192;
        service_ = std::make_unique<api::ApiService>(settings, storage_);
        for (int i = 0; i < 7; ++i) {
            const auto n = std::to_string(i);
            players_.push_back(
                storage_.createUser({"P" + n, "b" + n + "@example.in", "920000000" + n, "h", "BUSY" + n, 0, 0}).id);
        }
        stranger_ = players_.back();
        players_.pop_back();
        // Older games of other players at the same table, then the newest game, which player 0 sat in.
        const std::vector<std::int64_t> others(players_.begin() + 1, players_.end());
        for (int d = 0; d < olderDeals; ++d) {
            const auto id = "old-" + std::to_string(d);
            storage_.settle({id, "busy", {}, 0, dealRecord(id, id, 1, others).dump(), d, {}});
        }
        for (int round = 1; round <= 6; ++round) {
            const auto id = "new-" + std::to_string(round);
            storage_.settle({id, "busy", {}, 0, dealRecord(id, "new", round, players_).dump(), olderDeals + round, {}});
        }
    }

    TemporaryFolder folder_{"rummy-table-info-bench"};
    api::SqliteStorage storage_;
    std::unique_ptr<api::ApiService> service_;
    std::vector<std::int64_t> players_;
    std::int64_t stranger_ = 0;
    std::map<std::int64_t, std::string> tokens_;
};

void BM_TableInfoPlayer(benchmark::State& state) {
    auto& table = BusyTable::of(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto body = table.tableInfo(table.player());
        bytes = body.size();
        benchmark::DoNotOptimize(body);
    }
    state.counters["answer_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TableInfoPlayer)->Arg(100)->Arg(10'000)->Unit(benchmark::kMicrosecond);

void BM_TableInfoStranger(benchmark::State& state) {
    auto& table = BusyTable::of(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(table.tableInfo(table.stranger()));
}
BENCHMARK(BM_TableInfoStranger)->Arg(100)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// Arg 1: with the seat index's trigger (as the server runs); 0: the trigger dropped, as before the index.
void BM_StoreDealRecord(benchmark::State& state) {
    TemporaryFolder folder("rummy-store-bench");
    api::SqliteStorage storage(folder.file("api.sqlite"));
    if (state.range(0) == 0) {
        api::SqliteConnection raw(folder.file("api.sqlite"));
        raw.exec("DROP TRIGGER deals_players_insert");
    }
    const auto record = dealRecord("x", "g", 1, {1, 2, 3, 4, 5, 6}).dump();
    long long deal = 0;
    for (auto _ : state) {
        const auto id = "deal-" + std::to_string(++deal);
        storage.settle({id, "busy", {}, 0, record, deal, {}});
    }
    state.counters["record_bytes"] = static_cast<double>(record.size());
}
BENCHMARK(BM_StoreDealRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
