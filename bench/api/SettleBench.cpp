// Settling one deal of a 6-player cash table: in the database alone, through the web API service
// without sockets (form and JSON parsing, the key check), and end to end from the room server's
// ApiSettlement over loopback HTTP (a fresh connection per call) to the real server. Every iteration
// settles a new deal id, so each one books seven ledger rows, stores a deal record and commits with
// synchronous=FULL. The stakes each deal settles against are held before it, outside the timing.
#include <benchmark/benchmark.h>

#include <boost/asio/io_context.hpp>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/api/ApiService.h"
#include "server/api/Storage.h"
#include "server/room/ApiSettlement.h"
#include "tests/support/LocalApiServer.h"

namespace {

// Given to the server in options() and sent back by both benchmarks that go through the web API,
// so the two sides agree on one value.
const std::string kServiceKey = "bench-service-key-0123456789abcdefghij";

// One server, its six players and the deal counter are shared by the three benchmarks. Each
// benchmark calls getInstance() before its loop, so building the server and creating the users
// stays out of the measured time.
class SettleServer {
public:
    static SettleServer& getInstance() {
        static SettleServer server;
        return server;
    }

    LocalApiServer& api() { return api_; }
    const std::vector<std::string>& players() const { return players_; }
    // The counter lives in the shared object and is not reset, so ids stay distinct across
    // benchmarks and when the library runs one function several times to choose an iteration
    // count.
    std::string nextDealId() { return "bench-" + std::to_string(++deals_); }
    // A new deal id with every player's stake held, as the table holds them before it deals.
    std::string nextHeldDeal() {
        const auto dealId = nextDealId();
        std::vector<api::Storage::Amount> holds;
        // The hold of 1,000 paise equals what each loser pays in deal(); change the two together.
        // The winner's stake is held as well.
        for (const auto& player : players_) holds.push_back({std::stoll(player), 1'000});
        api_.storage().reserve(dealId, holds, 0);
        return dealId;
    }

    // Player 0 wins 45.00 from the five others, the platform keeps 5.00.
    roomserver::Settlement::Deal deal(const std::string& dealId) const {
        roomserver::Settlement::Deal deal;
        deal.dealId = dealId;
        deal.tableId = "bench-table";
        // Starts at 1 because player 0 is the winner. The amounts balance: 5 x -1,000 + 4,500 +
        // 500 fee = 0 paise.
        for (std::size_t i = 1; i < players_.size(); ++i) deal.changes.push_back({players_[i], -1'000});
        deal.changes.push_back({players_[0], 4'500});
        deal.feePaise = 500;
        auto rows = nlohmann::json::array();
        // Every player gets the same row, the winner included. The rows give the record its
        // content, while the money moved is in changes and feePaise.
        for (const auto& player : players_)
            rows.push_back({{"player_id", player}, {"score", "20"}, {"point", "-10.00"}, {"name", "Player"}});
        deal.record = {{"round", "1"}, {"detail", rows}};
        return deal;
    }

private:
    // api_ is declared before players_ and so is ready when the body creates users through its
    // storage. options() is static, so it can run before any member exists.
    SettleServer() : api_(options()) {
        for (int i = 0; i < 6; ++i) {
            const auto n = std::to_string(i);
            const auto id = api_.storage()
                                .createUser({"P" + n, "s" + n + "@example.in", "910000000" + n, "h", "SETL" + n, 0, 0})
                                .id;
            // Enough for a hundred million losing deals.
            api_.storage().changeBalance(id, 100'000'000'000, "deposit", "", 0);
            // Ids are kept as decimal text, the form Deal uses; the direct storage calls turn them
            // back into numbers with std::stoll.
            players_.push_back(std::to_string(id));
        }
    }

    static LocalApiServer::Options options() {
        LocalApiServer::Options options{"bench-secret-0123456789-abcdefghijklmnop"};
        options.serviceKey = kServiceKey;
        options.threads = 2;
        return options;
    }

    LocalApiServer api_;
    std::vector<std::string> players_;
    long long deals_ = 0;
};

void BM_SettleSixPlayersStorage(benchmark::State& state) {
    auto& server = SettleServer::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        const auto deal = server.deal(server.nextHeldDeal());
        state.ResumeTiming();
        // Timing has already resumed, so converting the deal to the storage's form, record.dump()
        // included, is part of the result.
        api::Storage::DealSettlement settlement{deal.dealId, deal.tableId, {}, deal.feePaise, deal.record.dump(), 0,
                                                {}};
        for (const auto& change : deal.changes) settlement.changes.push_back({std::stoll(change.userId), change.paise});
        if (server.api().storage().settle(settlement).outcome != api::Storage::SettleOutcome::Settled)
            state.SkipWithError("the settle was refused");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SettleSixPlayersStorage)->Unit(benchmark::kMicrosecond);

// Builds the form body for the service benchmark. It runs while timing is paused, so only the
// server's side of the form is measured.
std::string formEncoded(const roomserver::Settlement::Deal& deal) {
    auto changes = nlohmann::json::array();
    for (const auto& change : deal.changes)
        changes.push_back({{"user_id", change.userId}, {"paise", std::to_string(change.paise)}});
    std::string body;
    auto add = [&](const std::string& name, const std::string& value) {
        if (!body.empty()) body += '&';
        body += name + '=';
        // The unsigned type matters: a negative char would be invalid for std::isalnum and would
        // index kHex out of bounds.
        for (unsigned char c : value) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            if (std::isalnum(c)) {
                body += static_cast<char>(c);
            } else {
                body += '%';
                // High four bits first, then the low four: '-' is 0x2D and becomes %2D.
                body += kHex[c >> 4];
                body += kHex[c & 15];
            }
        }
    };
    add("TAG", "ROOM_SETTLE");
    add("deal_id", deal.dealId);
    add("table_id", deal.tableId);
    add("changes", changes.dump());
    add("fee_paise", std::to_string(deal.feePaise));
    add("record", deal.record.dump());
    return body;
}

void BM_SettleSixPlayersServiceNoSocket(benchmark::State& state) {
    auto& server = SettleServer::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        const auto body = formEncoded(server.deal(server.nextHeldDeal()));
        state.ResumeTiming();
        api::ApiRequest request{"POST", "/api/index.php", "application/x-www-form-urlencoded", "", body};
        request.serviceKey = kServiceKey;
        const auto reply = server.api().service().handle(request);
        // Matches the exact text, without a space after the colon, so a change in how the reply is
        // formatted would count as a refusal.
        if (reply.body.find("\"status\":\"OK\"") == std::string::npos) state.SkipWithError("the settle was refused");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SettleSixPlayersServiceNoSocket)->Unit(benchmark::kMicrosecond);

void BM_SettleSixPlayersFromTheRoomServer(benchmark::State& state) {
    auto& server = SettleServer::getInstance();
    // Declared before settlement, which uses it, so it is destroyed after it.
    boost::asio::io_context io;
    roomserver::ApiSettlement::Options options;
    options.url = "http://127.0.0.1:" + std::to_string(server.api().port());
    options.serviceKey = kServiceKey;
    roomserver::ApiSettlement settlement(io, options);
    for (auto _ : state) {
        state.PauseTiming();
        const auto deal = server.deal(server.nextHeldDeal());
        state.ResumeTiming();
        bool done = false;
        // The callback writes to locals of this iteration by reference, so the iteration must not
        // end before it has run.
        settlement.settle(deal, [&](bool ok) {
            if (!ok) state.SkipWithError("the settle failed");
            done = true;
        });
        // An io_context that ran out of work stays stopped, and run_one() then returns at once
        // without running anything. Without the restart, a later iteration could wait for done
        // forever.
        io.restart();
        while (!done) io.run_one();
    }
    state.SetItemsProcessed(state.iterations());
    // Counted over this run's settlement object; retries add their time to the measured result.
    state.counters["retries"] = static_cast<double>(settlement.retries());
}
// Real time is used because much of a call is spent waiting for the server's threads, which this
// thread's CPU time would leave out.
BENCHMARK(BM_SettleSixPlayersFromTheRoomServer)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
