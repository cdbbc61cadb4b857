// The room server on several event loops, against real clients on 127.0.0.1: connections land on the
// loops in turn, so the players of one room, a resumed session and the lobby's watchers sit on different
// loops, and what they hear must be what one loop would have told them. Also the loops' keep-alive watch:
// a link that answers pings stays, one that does not is cut.
#include "tests/room/RawSocket.h"
#include "tests/support/RoomTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace roomtest;
using nlohmann::json;
namespace Code = roomclient::ResultCode;

namespace {

constexpr int kLoops = 4;
// Twice the loops: every loop holds two of the clients.
constexpr int kClients = 2 * kLoops;

const roomclient::RoomProperties kTable = {{"GameType", "1"}, {"Verient", "1"},  {"VerientType", "0"},
                                           {"Table", "6"},    {"GameMode", "1"}, {"Price", "0.5"}};

class RoomServerLoopsTest : public ::testing::Test {
public:
    explicit RoomServerLoopsTest(int idleTimeoutSeconds = 20)
        : server([idleTimeoutSeconds](roomserver::RoomServerSettings& s) {
              s.threads = kLoops;
              s.idleTimeoutSeconds = idleTimeoutSeconds;
          }) {}

    void SetUp() override { server.start(); }

    // Connected one after another, so they land on the loops in turn.
    std::vector<TestClient*> connectMany(int count, int firstUser) {
        std::vector<TestClient*> made;
        for (int i = 0; i < count; ++i) made.push_back(&connected(std::to_string(firstUser + i)));
        return made;
    }

    TestClient& connected(const std::string& user) {
        clients.push_back(std::make_unique<TestClient>(queue, server, user));
        EXPECT_TRUE(clients.back()->connectAndWait(queue));
        return *clients.back();
    }

    std::string create(TestClient& c, const std::string& name, const roomclient::RoomProperties& properties) {
        const auto before = c.listener.created.size();
        c.client.createRoom(name, "game", kClients, properties);
        EXPECT_TRUE(queue.waitUntil([&] { return c.listener.created.size() > before; }));
        EXPECT_EQ(c.listener.created.back().result, Code::Success);
        return c.listener.created.back().room.id;
    }

    void join(TestClient& c, const std::string& id) {
        const auto before = c.listener.joined.size();
        c.client.joinRoom(id);
        ASSERT_TRUE(queue.waitUntil([&] { return c.listener.joined.size() > before; }));
        ASSERT_EQ(c.listener.joined.back().result, Code::Success);
    }

    static std::vector<std::string> chatsFrom(const TestClient& c, const std::string& sender) {
        std::vector<std::string> texts;
        for (const auto& chat : c.listener.chats)
            if (chat.sender == sender) texts.push_back(chat.text);
        return texts;
    }

    static bool heard(const TestClient& c, const std::string& notification) {
        for (const auto& n : c.listener.notifications)
            if (n == notification) return true;
        return false;
    }

    ServerHarness server;
    TestQueue queue;
    std::vector<std::unique_ptr<TestClient>> clients;
};

TEST_F(RoomServerLoopsTest, MembersOnEveryLoopHearEachSendersChatInTheOrderItWasSent) {
    const auto members = connectMany(kClients, 3100);
    const std::string room = create(*members[0], "chat", {});
    for (TestClient* member : members) join(*member, room);

    // Three members chat at once, from three loops, without waiting for their answers.
    constexpr int kEach = 15;
    const std::vector<TestClient*> senders{members[1], members[2], members[5]};
    for (int n = 0; n < kEach; ++n)
        for (TestClient* sender : senders) sender->client.sendChat("line " + std::to_string(n));

    std::vector<std::string> expected;
    for (int n = 0; n < kEach; ++n) expected.push_back("line " + std::to_string(n));
    for (TestClient* member : members) {
        SCOPED_TRACE("member " + member->userId);
        ASSERT_TRUE(queue.waitUntil([&] { return member->listener.chats.size() >= senders.size() * kEach; }));
        for (TestClient* sender : senders) EXPECT_EQ(chatsFrom(*member, sender->userId), expected);
    }
}

TEST_F(RoomServerLoopsTest, ASessionResumedOnAnotherLoopKeepsItsSeatAndItsChat) {
    TestClient& a = connected("3201");
    TestClient& b = connected("3202");
    const std::string room = create(a, "chat", {});
    join(a, room);
    join(b, room);
    const auto session = a.client.currentSessionId();

    // The resumed link is the next connection the server takes, so it lands on the next loop.
    a.client.abortConnectionForTest();
    ASSERT_TRUE(queue.waitUntil([&] { return a.listener.connectResults.size() == 2; }));
    a.client.resumeSession(session, a.userId);
    ASSERT_TRUE(queue.waitUntil([&] { return a.listener.connectResults.size() == 3; }));
    ASSERT_EQ(a.listener.connectResults.back(), Code::Resumed);

    b.client.sendChat("to the resumed");
    ASSERT_TRUE(queue.waitUntil([&] { return !chatsFrom(a, b.userId).empty(); }));
    EXPECT_EQ(chatsFrom(a, b.userId).back(), "to the resumed");
    a.client.sendChat("back");
    ASSERT_TRUE(queue.waitUntil([&] { return !chatsFrom(b, a.userId).empty(); }));
    EXPECT_EQ(chatsFrom(b, a.userId).back(), "back");
}

TEST_F(RoomServerLoopsTest, LobbyPushesReachTheWatchersOnEveryLoop) {
    const auto watchers = connectMany(kClients, 3300);
    for (TestClient* watcher : watchers) {
        watcher->client.joinLobby();
        watcher->client.subscribeLobby();
        ASSERT_TRUE(queue.waitUntil([&] { return !watcher->listener.lobbySubscribes.empty(); }));
    }
    TestClient& host = *watchers[3];
    const std::string table = create(host, "rummy", kTable);
    join(host, table);
    for (TestClient* watcher : watchers) {
        SCOPED_TRACE("watcher " + watcher->userId);
        EXPECT_TRUE(queue.waitUntil([&] { return heard(*watcher, "roomCreated " + table); }));
        EXPECT_TRUE(queue.waitUntil([&] { return heard(*watcher, "userJoinedRoom " + table + " " + host.userId); }));
    }
}

TEST_F(RoomServerLoopsTest, StoppingClosesTheClientsOfEveryLoopAndEnds) {
    const auto players = connectMany(kClients, 3400);
    const std::string room = create(*players[0], "chat", {});
    for (TestClient* player : players) join(*player, room);
    server.stop();  // returns once every loop has ended
    for (TestClient* player : players) {
        SCOPED_TRACE("player " + player->userId);
        EXPECT_TRUE(queue.waitUntil([&] { return player->listener.connectResults.size() == 2; }))
            << "the client did not hear its link end";
    }
}

// A one-second idle timeout: pings go to links silent for half a second, links silent for a second with a
// ping unanswered are cut.
class RoomServerKeepAliveTest : public RoomServerLoopsTest {
public:
    RoomServerKeepAliveTest() : RoomServerLoopsTest(1) {}
};

TEST_F(RoomServerKeepAliveTest, AQuietLinkThatAnswersPingsStaysAndOneThatDoesNotIsCut) {
    TestClient& quiet = connected("3501");  // its client reads, so it answers every ping
    RawSocket dead(server.port());          // answers pings only while it reads, and it will not
    dead.send(json{{"id", 1}, {"op", "connect"}, {"user", "3502"}, {"auth", server.token("3502")}, {"appKey", kApiKey}}
                  .dump());
    const auto answer = dead.answer();
    ASSERT_TRUE(answer && (*answer)["result"] == 0);

    // Several idle timeouts with nothing sent either way.
    queue.waitUntil([] { return false; }, std::chrono::seconds(4));

    while (dead.receive()) {
    }
    EXPECT_TRUE(dead.closedByServer()) << "a link that answers no ping was kept";
    quiet.client.joinLobby();
    EXPECT_TRUE(queue.waitUntil([&] { return !quiet.listener.lobbyJoins.empty(); }));
    EXPECT_EQ(quiet.listener.connectResults.size(), 1U) << "a link that answers its pings was cut";
}

}  // namespace
