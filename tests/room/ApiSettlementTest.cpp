/*
 * Checks that cash moves exactly once between the players and the platform when the room server
 * settles through the web API. Each test makes a client on the fixture's io_context, starts a
 * request, and runs the context until the callback has set a flag; balances are then read straight
 * from the server's storage, past the client. Players start with 10,000 paise each. Holds come
 * first, a settlement then uses them up, and refusals are kept apart from lost connections: only
 * an unreachable server leads to a settle being sent again.
 */
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "server/api/Storage.h"
#include "server/room/ApiSettlement.h"
#include "server/room/RoomServer.h"
#include "tests/support/LocalApiServer.h"

namespace {

using roomserver::ApiSettlement;
using roomserver::Settlement;

// The server and the client must hold the same key; one test gives its client another to be turned
// away.
const std::string kServiceKey = "settlement-service-key-0123456789abcdef";
const std::string kTokenSecret = "settlement-token-secret-0123456789abcdef";

// The room server's settlement against our real web API server on 127.0.0.1, with a fresh database.
// The io_context runs on the test's thread, as the room server runs its own.
class ApiSettlementTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, which settlement() then reads back from the server.
    void SetUp() override { startApi(0); }

    // Also used to bring a server back on a known port. The database is new each time, so
    // balances, holds and settled deals are gone, but the accounts are made in the same order and
    // are expected to get the same ids.
    void startApi(int port) {
        LocalApiServer::Options options{kTokenSecret};
        options.serviceKey = kServiceKey;
        options.port = port;
        api_ = std::make_unique<LocalApiServer>(options);
        players_.clear();
        for (int i = 0; i < 6; ++i) {
            const auto n = std::to_string(i);
            const auto id = api_->storage()
                                .createUser({"P" + n, "p" + n + "@example.in", "900000000" + n, "h", "CODE" + n, 0, 0})
                                .id;
            api_->storage().changeBalance(id, 10'000, "deposit", "", 0);
            // The room side names players by string, storage by number, hence the conversions back
            // with stoll in the tests.
            players_.push_back(std::to_string(id));
        }
    }

    // The short delays keep retries quick, and 100 attempts let a settle outlast the time a test
    // needs to bring the server back. The client works on io_, so nothing is answered while the
    // test is not running it.
    std::unique_ptr<ApiSettlement> settlement(const std::string& key = kServiceKey) {
        ApiSettlement::Options options;
        options.url = "http://127.0.0.1:" + std::to_string(api_->port());
        options.serviceKey = key;
        options.timeout = std::chrono::milliseconds(5000);
        options.firstRetryDelay = std::chrono::milliseconds(20);
        options.maxRetryDelay = std::chrono::milliseconds(100);
        options.settleAttempts = 100;
        return std::make_unique<ApiSettlement>(io_, options);
    }

    // Runs the io_context until `done` or the deadline; an answer only ever arrives from here.
    void runUntil(const bool& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
        // `done` is a reference to the caller's flag, which a callback changes while the context
        // runs; a copy would never turn true. restart() is needed because a context that ran out
        // of work stays stopped and would run no further handlers. The 50 ms slices let the
        // deadline be checked when nothing happens.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        io_.restart();
        while (!done && std::chrono::steady_clock::now() < deadline) io_.run_one_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(done) << "no answer before the deadline";
    }

    // The full balance, held money included: a hold alone leaves it at 10,000, and only a
    // settlement moves it.
    std::int64_t balanceOf(int player) {
        return api_->storage().balance(std::stoll(players_[static_cast<std::size_t>(player)]))->balancePaise;
    }

    // The amounts cancel out: five players lose 1,000 each, the winner gains 4,500 and the fee is
    // 500, so 5,000 leaves and 5,000 arrives. No hold ids are given, so the deal relies on the
    // hold made under its own id.
    Settlement::Deal sixPlayerDeal(const std::string& dealId) {
        Settlement::Deal deal;
        deal.dealId = dealId;
        deal.tableId = "table-7";
        for (int i = 1; i < 6; ++i) deal.changes.push_back({players_[static_cast<std::size_t>(i)], -1'000});
        deal.changes.push_back({players_[0], 4'500});
        deal.feePaise = 500;
        deal.record = {{"deal", dealId}, {"winner", players_[0]}};
        return deal;
    }

    boost::asio::io_context io_;
    std::unique_ptr<LocalApiServer> api_;
    std::vector<std::string> players_;
};

TEST_F(ApiSettlementTest, ReservesAndSettlesADealOnTheServersThreadOnly) {
    auto client = settlement();
    bool reserved = false;
    // Stays true until reserve() has returned, so a callback run from within the call would fail
    // the check. A table can therefore finish its own step before an answer reaches it.
    bool inside = true;
    std::vector<Settlement::Hold> holds;
    for (const auto& player : players_) holds.push_back({player, 2'000});
    client->reserve("deal-1", holds, [&](bool ok, std::vector<std::string> refused) {
        EXPECT_FALSE(inside) << "answered inside the call";
        EXPECT_TRUE(ok);
        EXPECT_TRUE(refused.empty());
        reserved = true;
    });
    inside = false;
    EXPECT_FALSE(reserved);
    runUntil(reserved);

    std::int64_t spendable = 0;
    bool read = false;
    client->balance(players_[0], [&](std::int64_t paise) {
        spendable = paise;
        read = true;
    });
    runUntil(read);
    // The client reports what can still be staked: 10,000 less the 2,000 held.
    EXPECT_EQ(spendable, 8'000);

    const auto deal = sixPlayerDeal("deal-1");
    // The same deal is sent twice, as happens when the first answer is lost. Were it applied
    // again, the winner would have 19,000 and not 14,500.
    for (int round = 0; round < 2; ++round) {
        bool settled = false;
        client->settle(deal, [&](bool ok) {
            EXPECT_TRUE(ok) << "round " << round;
            settled = true;
        });
        runUntil(settled);
        // The second time changes nothing and still answers success.
        EXPECT_EQ(balanceOf(0), 14'500);
        EXPECT_EQ(balanceOf(5), 9'000);
        EXPECT_EQ(api_->storage().platformBalance(), 500);
    }
    // The settlement ends the hold, so nothing stays locked after the deal.
    EXPECT_EQ(api_->storage().balance(std::stoll(players_[0]))->heldPaise, 0);
    EXPECT_EQ(client->retries(), 0u);
}

// A game of several deals: the entries and a rejoin held under their own ids, each deal's record stored
// (twice, as a retry would), and one settlement that names every hold.
TEST_F(ApiSettlementTest, AGameRecordsItsDealsAndSettlesEveryHoldAtOnce) {
    auto client = settlement();
    int answers = 0;
    // Counts answers from five calls, two holds and three records, where one of the records
    // repeats "game-1-d1" and must be accepted too.
    auto expectOk = [&](bool ok) {
        EXPECT_TRUE(ok);
        ++answers;
    };
    client->reserve("game-1", {{players_[0], 2'500}, {players_[1], 2'500}},
                    [&](bool ok, std::vector<std::string>) { expectOk(ok); });
    client->reserve("game-1-rejoin-1", {{players_[1], 2'500}},
                    [&](bool ok, std::vector<std::string>) { expectOk(ok); });
    for (const auto* dealId : {"game-1-d1", "game-1-d2", "game-1-d1"})
        client->record(dealId, "table-7", {{"dealId", dealId}, {"gameId", "game-1"}}, expectOk);
    // Waits on a count where runUntil takes a flag, so the restart and the deadline are repeated
    // here.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    io_.restart();
    while (answers < 5 && std::chrono::steady_clock::now() < deadline) io_.run_one_for(std::chrono::milliseconds(50));
    ASSERT_EQ(answers, 5);
    // Holds under different ids add up: the entry of 2,500 and the rejoin of 2,500.
    EXPECT_EQ(api_->storage().balance(std::stoll(players_[1]))->heldPaise, 5'000);

    // Three entries of 2500: a prize of 6750 and a fee of 750.
    Settlement::Deal game;
    game.dealId = "game-1";
    game.tableId = "table-7";
    // Changes are net of the stakes: player 0 wins 6,750 but paid 2,500, so gains 4,250; player 1
    // loses both entries. With the fee, 4,250 - 5,000 + 750 = 0.
    game.changes = {{players_[0], 6'750 - 2'500}, {players_[1], -5'000}};
    game.feePaise = 750;
    game.record = {{"kind", "game"}, {"gameId", "game-1"}};
    // Keeps "answered" apart from "accepted", since a refusal is an answer too and must not be
    // mistaken for a timeout.
    auto settleOnce = [&](const Settlement::Deal& deal) {
        bool answered = false;
        bool accepted = false;
        client->settle(deal, [&](bool ok) {
            accepted = ok;
            answered = true;
        });
        runUntil(answered);
        return accepted;
    };
    // Without the rejoin's hold, player 1 loses more than the game holds of it: refused, nothing moves,
    // and the refusal is not sent again.
    EXPECT_FALSE(settleOnce(game));
    EXPECT_EQ(balanceOf(0), 10'000);
    EXPECT_EQ(api_->storage().balance(std::stoll(players_[1]))->heldPaise, 5'000);

    // Both holds are named, the game's own included, so 5,000 of player 1's money now covers the
    // loss of 5,000.
    game.holdIds = {"game-1", "game-1-rejoin-1"};
    // The second time (a retry after a lost answer) changes nothing and still answers success.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(settleOnce(game)) << "round " << round;
        EXPECT_EQ(balanceOf(0), 14'250);
        EXPECT_EQ(balanceOf(1), 5'000);
        EXPECT_EQ(api_->storage().balance(std::stoll(players_[1]))->heldPaise, 0);
        EXPECT_EQ(api_->storage().platformBalance(), 750);
    }
    EXPECT_EQ(client->retries(), 0u);
}

TEST_F(ApiSettlementTest, RefusalsComeBackAsTheyAreAndAreNotRepeated) {
    auto client = settlement();
    bool answered = false;
    // Player 1 asks for one paisa more than the 10,000 in the account. The refusal names that
    // player alone, so the table can tell who is short.
    client->reserve("deal-2", {{players_[0], 500}, {players_[1], 10'001}},
                    [&](bool ok, std::vector<std::string> refused) {
                        EXPECT_FALSE(ok);
                        EXPECT_EQ(refused, std::vector<std::string>{players_[1]});
                        answered = true;
                    });
    runUntil(answered);

    std::int64_t unknown = 0;
    answered = false;
    client->balance("999", [&](std::int64_t paise) {
        unknown = paise;
        answered = true;
    });
    runUntil(answered);
    // A negative amount means no balance could be read; an account without money would give 0.
    EXPECT_LT(unknown, 0);

    // A wrong key is refused by the server; asking again would not help.
    auto impostor = settlement("not-the-service-key-0123456789abcdefgh");
    answered = false;
    impostor->settle(sixPlayerDeal("deal-3"), [&](bool ok) {
        EXPECT_FALSE(ok);
        answered = true;
    });
    runUntil(answered);
    // Each client counts its own retries, so both are checked.
    EXPECT_EQ(impostor->retries(), 0u);
    EXPECT_EQ(balanceOf(0), 10'000);
    EXPECT_EQ(client->retries(), 0u);
}

TEST_F(ApiSettlementTest, ASettleThatCannotReachTheServerLandsWhenItIsBack) {
    // The port has to be read before the server is destroyed, as the client keeps sending to this
    // address.
    const int port = api_->port();
    auto client = settlement();
    api_.reset();

    bool settled = false;
    client->settle(sixPlayerDeal("deal-4"), [&](bool ok) {
        EXPECT_TRUE(ok);
        settled = true;
    });
    // The first attempts find nothing listening.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    io_.restart();
    while (client->retries() < 2 && std::chrono::steady_clock::now() < until)
        io_.run_one_for(std::chrono::milliseconds(20));
    // Two retries prove that the settle was sent again after a failed attempt, while its callback
    // has still not been told anything.
    ASSERT_GE(client->retries(), 2u);
    EXPECT_FALSE(settled);

    // The server comes back on its port (with the same accounts, made the same way) and the deal lands once.
    const auto dealPlayers = players_;
    startApi(port);
    // The pending deal names players by id, so it only fits the new database if the ids came out
    // the same.
    ASSERT_EQ(players_, dealPlayers);
    // The new database knows nothing of the holds, so they are put in directly. The order is what
    // makes this work: retries only go out while io_ runs, so none can arrive before the holds are
    // there.
    std::vector<api::Storage::Amount> stakes;
    for (const auto& player : players_) stakes.push_back({std::stoll(player), 2'000});
    ASSERT_EQ(api_->storage().reserve("deal-4", stakes, 0).outcome, api::Storage::ReserveOutcome::Reserved);
    runUntil(settled);
    EXPECT_EQ(balanceOf(0), 14'500);
    EXPECT_EQ(api_->storage().platformBalance(), 500);

    // A balance or a reservation is asked once: a table waits on it.
    api_.reset();
    const auto before = client->retries();
    bool answered = false;
    client->balance(players_[0], [&](std::int64_t paise) {
        EXPECT_LT(paise, 0);
        answered = true;
    });
    runUntil(answered);
    // An unreachable server gives a negative amount straight away, with no retry counted.
    EXPECT_EQ(client->retries(), before);
}

TEST(ApiSettlementSettingsTest, TheKeyGoesOnlyToThisMachineAndTheRoomServerHandsItToItsTables) {
    boost::asio::io_context io;
    // Each address breaks the rule in its own way: another machine, https, no scheme, a host name.
    // The key is valid throughout, so only the address can cause the exception.
    for (const auto& url : {"http://10.0.0.5:8080", "https://127.0.0.1:8080", "127.0.0.1:8080", "http://example.in"}) {
        ApiSettlement::Options options;
        options.url = url;
        options.serviceKey = kServiceKey;
        EXPECT_THROW(ApiSettlement(io, options), std::invalid_argument) << url;
    }
    ApiSettlement::Options noKey;
    // The address is acceptable here, which leaves the absent key as the only reason to throw.
    noKey.url = "http://127.0.0.1:1";
    EXPECT_THROW(ApiSettlement(io, noKey), std::invalid_argument);

    roomserver::RoomServerSettings settings;
    settings.tokenSecret = kTokenSecret;
    settings.apiKey = "room-key";
    roomserver::SystemClock clock;
    {
        roomserver::RoomServer server(settings, clock);
        EXPECT_EQ(server.settlement(), nullptr) << "no web API, no cash settlement";
    }
    settings.webApiUrl = "http://127.0.0.1:1";
    // A web address without a service key stops the room server at construction, not at the first
    // deal.
    EXPECT_THROW(roomserver::RoomServer(settings, clock), std::invalid_argument) << "a web API needs the key";
    settings.serviceKey = kServiceKey;
    settings.validate();
    // Construction needs no answer from the web API: no server is started in this test, and the
    // settlement is there all the same.
    roomserver::RoomServer server(settings, clock);
    EXPECT_NE(server.settlement(), nullptr);
}

}  // namespace
