/*
 * Checks who may create, find, join and start a table, using clients connected to a room server.
 * The first fixture covers private and practice tables: its helpers send one request, wait for the
 * matching event and hand back the result, while the test moves the server's clock. The second
 * fixture adds a web API server as the source of table offers and a local listener that counts
 * connections, so the tests can tell whether the room server ever calls the address a creator
 * supplies. There the API must be running before the room server is configured, because its port
 * goes into the settings.
 */
#include "tests/support/LocalApiServer.h"
#include "tests/support/RoomTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace roomtest;
using nlohmann::json;
namespace Code = roomclient::ResultCode;

namespace {

const roomclient::RoomProperties kPrivate = {{"GameType", "4"}, {"Verient", "1"}, {"VerientType", "0"},  {"Table", "2"},
                                             {"GameMode", "2"}, {"Price", "0.5"}, {"DOMAIN", "http://x"}};
const roomclient::RoomProperties kPractice = {{"GameType", "3"}, {"Verient", "1"},  {"VerientType", "0"},
                                              {"Table", "2"},    {"GameMode", "1"}, {"Price", "1"}};

// Chats from other senders are skipped before parsing, since their text need not be JSON.
std::vector<json> tagged(const TestClient& c, const std::string& tag) {
    std::vector<json> out;
    for (const auto& chat : c.listener.chats) {
        if (chat.sender != "game") continue;
        auto m = json::parse(chat.text);
        if (m["TAG"] == tag) out.push_back(std::move(m));
    }
    return out;
}

class TableEntrySocketTest : public ::testing::Test {
protected:
    TableEntrySocketTest() : server([](roomserver::RoomServerSettings& s) { s.table.startCountdownSeconds = 1; }) {}

    void SetUp() override { server.start(); }

    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void. A
    // failed connection is therefore recorded and the client still returned.
    std::unique_ptr<TestClient> connected(const std::string& user) {
        auto c = std::make_unique<TestClient>(queue, server, user);
        EXPECT_TRUE(c->connectAndWait(queue));
        return c;
    }

    // The count is taken before the request, so an event left from an earlier create cannot be
    // mistaken for the answer. Refusals are returned like successes; the caller checks result.
    roomclient::RoomEvent create(TestClient& c, const roomclient::RoomProperties& properties, int maxUsers) {
        const auto before = c.listener.created.size();
        c.client.createRoom("rummy", "game", maxUsers, properties);
        EXPECT_TRUE(queue.waitUntil([&] { return c.listener.created.size() > before; }));
        return c.listener.created.back();
    }

    // One client may join many times in a test, so the answer is recognised by the list growing,
    // not by it being non-empty.
    roomclient::RoomEvent join(TestClient& c, const std::string& id) {
        const auto before = c.listener.joined.size();
        c.client.joinRoom(id);
        EXPECT_TRUE(queue.waitUntil([&] { return c.listener.joined.size() > before; }));
        return c.listener.joined.back();
    }

    roomclient::RoomEvent joinByProperties(TestClient& c, const roomclient::RoomProperties& properties) {
        const auto before = c.listener.joined.size();
        c.client.joinRoomWithProperties(properties);
        EXPECT_TRUE(queue.waitUntil([&] { return c.listener.joined.size() > before; }));
        return c.listener.joined.back();
    }

    // Returns once ROOM_INFO has arrived. A timeout fails the test but ends only this helper, as
    // ASSERT returns from the function it stands in.
    void sit(TestClient& c) {
        c.client.sendChat(json{{"TAG", "GAME_REQUEST"}, {"DISPLAY_NAME", "P" + c.userId}}.dump());
        ASSERT_TRUE(queue.waitUntil([&] { return !tagged(c, "ROOM_INFO").empty(); }));
    }

    // Moves the server's clock a second at a time, for at most `seconds`, until the condition holds.
    bool advanceUntil(const std::function<bool()>& done, int seconds) {
        // When the condition never holds, the server's clock has still moved the full number of
        // seconds. That gives an expected false its meaning: 5 seconds is well past the countdown
        // of 1, at a cost of about 0.8 s of real time.
        for (int i = 0; i < seconds; ++i) {
            if (queue.waitUntil(done, std::chrono::milliseconds(100))) return true;
            server.clock().advanceSeconds(1);
        }
        return queue.waitUntil(done, std::chrono::milliseconds(300));
    }

    TestQueue queue;
    ServerHarness server;
};

TEST_F(TableEntrySocketTest, APrivateTableIsJoinedByItsCodeAloneAndStartedByItsCreator) {
    // The watcher subscribes before the table exists, so a notice about its creation would be
    // among those checked later.
    auto watcher = connected("501");
    watcher->client.joinLobby();
    watcher->client.subscribeLobby();
    ASSERT_TRUE(queue.waitUntil([&] { return !watcher->listener.lobbySubscribes.empty(); }));
    auto creator = connected("502");
    auto friendly = connected("503");

    const auto made = create(*creator, kPrivate, 2);
    ASSERT_EQ(made.result, Code::Success);
    const std::string code = made.room.id;
    EXPECT_EQ(code.size(), 9u);
    EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);

    // With the creator in, one of the two places is still free when the watcher searches, so the
    // NotFound below cannot come from a full room.
    ASSERT_EQ(join(*creator, code).result, Code::Success);
    // Nobody finds it by its properties, not even with exactly the creator's.
    EXPECT_EQ(joinByProperties(*watcher, kPrivate).result, Code::NotFound);
    ASSERT_EQ(join(*friendly, code).result, Code::Success);
    sit(*creator);
    sit(*friendly);

    // The lobby's list and its notices never name it.
    watcher->client.getAllRooms();
    ASSERT_TRUE(queue.waitUntil([&] { return !watcher->listener.allRooms.empty(); }));
    EXPECT_TRUE(watcher->listener.allRooms.back().roomIds.empty());
    for (const auto& notice : watcher->listener.notifications)
        EXPECT_EQ(notice.find(code), std::string::npos) << notice;

    // Two seated, but no deal until the creator starts it; the others are told they wait for it.
    EXPECT_FALSE(advanceUntil([&] { return !tagged(*creator, "START_DEAL").empty(); }, 5));
    EXPECT_FALSE(tagged(*friendly, "WAITING_FOR_PLAYER").empty());

    friendly->client.sendChat(json{{"TAG", "START_GAME"}}.dump());
    ASSERT_TRUE(queue.waitUntil([&] { return !tagged(*friendly, "COMMAND_REFUSED").empty(); }));
    EXPECT_EQ(tagged(*friendly, "COMMAND_REFUSED").back()["VALUE"], "Only the table's creator can start the game");
    // The refused request must leave nothing behind: three more seconds, longer than the
    // countdown, still bring no deal.
    EXPECT_FALSE(advanceUntil([&] { return !tagged(*creator, "START_DEAL").empty(); }, 3));

    creator->client.sendChat(json{{"TAG", "START_GAME"}}.dump());
    // Checked on the other player's side, so the creator's start is seen to reach the whole table.
    EXPECT_TRUE(advanceUntil([&] { return !tagged(*friendly, "START_DEAL").empty(); }, 5));
}

TEST_F(TableEntrySocketTest, AFullPrivateTableAndAWrongCodeAreRefusedAndCodesCannotBeTriedWithoutLimit) {
    auto creator = connected("511");
    auto second = connected("512");
    auto late = connected("513");
    const std::string code = create(*creator, kPrivate, 2).room.id;
    ASSERT_EQ(join(*creator, code).result, Code::Success);
    ASSERT_EQ(join(*second, code).result, Code::Success);
    EXPECT_EQ(join(*late, code).result, Code::Full);

    // A code nobody was given: not found, and after a handful of misses the user must wait.
    std::string wrong = code == "100000000" ? "100000001" : "100000000";
    // The wrong code is picked to differ from the real one, whichever code the server drew.
    int notFound = 0;
    int limited = 0;
    // The earlier Full answer for the right code does not use up a miss: ten of these twelve tries
    // still get NotFound and two are limited.
    for (int i = 0; i < 12; ++i) {
        const int result = join(*late, wrong).result;
        notFound += result == Code::NotFound;
        limited += result == Code::RateLimited;
    }
    EXPECT_EQ(notFound, 10);
    EXPECT_EQ(limited, 2);
    // Even the right code waits: a guesser cannot tell a hit from the limit.
    EXPECT_EQ(join(*late, code).result, Code::RateLimited);
    // The limit follows the server's clock, so moving it 61 seconds is enough for a wrong code to
    // be looked up again, with no real waiting.
    server.clock().advanceSeconds(61);
    EXPECT_EQ(join(*late, wrong).result, Code::NotFound);
}

TEST_F(TableEntrySocketTest, EveryPracticeGameGetsARoomOfItsOwn) {
    auto first = connected("521");
    auto second = connected("522");
    const std::string mine = create(*first, kPractice, 1).room.id;
    ASSERT_EQ(join(*first, mine).result, Code::Success);
    // The search uses the very properties the room was created with, so a room open to matching
    // would be found if it had a place.
    EXPECT_EQ(joinByProperties(*second, kPractice).result, Code::NotFound);

    // Not even once its player has gone and the room still stands.
    first->client.leaveRoom(mine);
    // Waits until the leave is confirmed, so the next search meets a room without its player
    // rather than one still occupied.
    ASSERT_TRUE(queue.waitUntil([&] { return !first->listener.left.empty(); }));
    EXPECT_EQ(joinByProperties(*second, kPractice).result, Code::NotFound);
    const std::string theirs = create(*second, kPractice, 1).room.id;
    EXPECT_NE(theirs, mine);
}

// The room server checks new tables against the offers of our real web API server.
class TableOffersSocketTest : public ::testing::Test {
protected:
    // Given to both the API server and the room server, which must agree on it.
    static constexpr const char* kServiceKey = "offers-service-key-0123456789abcdef";

    void SetUp() override {
        LocalApiServer::Options options{"offers-api-token-secret-0123456789abcdef"};
        options.serviceKey = kServiceKey;
        api = std::make_unique<LocalApiServer>(options);
        // The listener was bound to port 0, which lets the system choose a free port; the chosen
        // one is read back here for cash and TearDown.
        trapPort = trap.local_endpoint().port();
        // Blocks in accept and counts each connection that arrives before stopping is set. The
        // flag is tested before the count, so the connection TearDown makes to wake the thread is
        // not counted.
        trapThread = std::thread([this] {
            for (;;) {
                boost::asio::ip::tcp::socket socket(trapIo);
                boost::system::error_code ec;
                trap.accept(socket, ec);
                if (ec || stopping) return;
                ++trapped;
            }
        });
        server = std::make_unique<ServerHarness>([this](roomserver::RoomServerSettings& s) {
            s.webApiUrl = "http://127.0.0.1:" + std::to_string(api->port());
            s.serviceKey = kServiceKey;
        });
        server->start();
        client = std::make_unique<TestClient>(queue, *server, "531");
        ASSERT_TRUE(client->connectAndWait(queue));
    }

    // Sets the flag first, then connects to the listener, because a thread blocked in accept would
    // not notice the flag by itself. The join is required: destroying a std::thread that is still
    // joinable ends the program. If SetUp failed before starting the thread, there is nothing to
    // wake.
    void TearDown() override {
        stopping = true;
        if (!trapThread.joinable()) return;
        boost::asio::io_context io;
        boost::asio::ip::tcp::socket poke(io);
        boost::system::error_code ignored;
        poke.connect({boost::asio::ip::make_address("127.0.0.1"), trapPort}, ignored);
        if (trapThread.joinable()) trapThread.join();
    }

    int create(const roomclient::RoomProperties& properties, int maxUsers = 2) {
        const auto before = client->listener.created.size();
        client->client.createRoom("rummy", "game", maxUsers, properties);
        EXPECT_TRUE(queue.waitUntil([&] { return client->listener.created.size() > before; }));
        return client->listener.created.back().result;
    }

    // An offer-style table whose DOMAIN points at the counting listener, so a server that called
    // the creator's address would show up in trapped.
    roomclient::RoomProperties cash(const std::string& price, const std::string& seats = "2") const {
        return {{"GameType", "1"},
                {"Verient", "1"},
                {"VerientType", "0"},
                {"Table", seats},
                {"GameMode", "1"},
                {"Price", price},
                {"DOMAIN", "http://127.0.0.1:" + std::to_string(trapPort)}};
    }

    // Destruction runs from the bottom up: the client goes before the room server, and the room
    // server before the API it was pointed at. The listener needs trapIo, so trapIo must stay
    // declared above it.
    std::unique_ptr<LocalApiServer> api;
    boost::asio::io_context trapIo;
    boost::asio::ip::tcp::acceptor trap{trapIo, {boost::asio::ip::make_address("127.0.0.1"), 0}};
    unsigned short trapPort = 0;
    std::thread trapThread;
    std::atomic<bool> stopping{false};
    std::atomic<int> trapped{0};
    TestQueue queue;
    std::unique_ptr<ServerHarness> server;
    std::unique_ptr<TestClient> client;
};

TEST_F(TableOffersSocketTest, ATableNoOfferMatchesIsRefusedAndTheCreatorsAddressIsNeverCalled) {
    // The offers arrive from the web API shortly after the start; an offered table is then made.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int result = create(cash("0.5"));
    // Only NotOffered is retried, as that is also the answer while no offers have arrived. Any
    // other result leaves the loop at once and is judged by the ASSERT below.
    while (result == Code::NotOffered && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        result = create(cash("0.5"));
    }
    ASSERT_EQ(result, Code::Success);
    // The price is written 0.50 here and 0.5 above, and both are accepted, so the spelling of the
    // amount does not decide the match. The seat count goes into both the Table property and
    // maxUsers.
    EXPECT_EQ(create(cash("0.50", "6"), 6), Code::Success);

    struct Case {
        const char* what;
        roomclient::RoomProperties properties;
    };
    // Like with below, it starts from the accepted 0.5 table and changes a single property, so
    // each refusal has one possible cause.
    auto without = [this](const char* key) {
        auto p = cash("0.5");
        p.erase(key);
        return p;
    };
    auto with = [this](const char* key, const char* value) {
        auto p = cash("0.5");
        p[key] = value;
        return p;
    };
    const std::vector<Case> refused = {
        {"a stake nobody offers", cash("0.3")}, {"a seat count nobody offers", cash("0.5", "4")},
        {"another kind", with("Verient", "2")}, {"a tournament", with("GameType", "2")},
        {"no price", without("Price")},         {"a price that is not a number", with("Price", "1e9")},
    };
    // The offers are known to be loaded by now, since the 0.5 table was accepted, so NotOffered
    // here is a verdict on the table itself.
    for (const auto& c : refused) EXPECT_EQ(create(c.properties), Code::NotOffered) << c.what;
    // The same offer played among friends or for chips is a table too.
    EXPECT_EQ(create(with("GameType", "4")), Code::Success);
    // The practice room holds one user although its Table property still says 2.
    EXPECT_EQ(create(with("GameType", "3"), 1), Code::Success);

    // Real time for a call made in the background to reach the listener; without it a late
    // connection could be missed. The count covers the accepted tables as well as the refused
    // ones.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(trapped.load(), 0);
}

}  // namespace
