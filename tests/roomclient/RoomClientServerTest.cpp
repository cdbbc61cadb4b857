#include "tests/support/RoomTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>
#include <thread>

using namespace roomtest;
using roomclient::ResultCode::Success;

namespace {

// Tests that need a table which does not match copy this set and change one property.
const roomclient::RoomProperties kTable = {
    {"GameType", "1"},
    {"Verient", "3"},
    {"VerientType", "101"},
    {"Table", "6"},
    {"GameMode", "1"},
    {"Price", "0.1"},
    {"DOMAIN", "http://127.0.0.1/api/index.php"},
};

// The test framework builds a new fixture for every test, so each starts with a fresh server
// without rooms or sessions. Clients are locals of the test body and are gone before the server
// and the queue are destroyed.
class RoomClientServerTest : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }

    // Uses EXPECT because ASSERT cannot leave a function that returns a value. A client that
    // failed to connect is returned all the same, with the failure recorded.
    std::unique_ptr<TestClient> connected(const std::string& user) {
        auto client = std::make_unique<TestClient>(queue, server, user);
        EXPECT_TRUE(client->connectAndWait(queue)) << "user " << user;
        return client;
    }

    // Creates a room and joins it; returns its id.
    std::string createAndJoin(TestClient& c, const std::string& name, int maxUsers,
                              const roomclient::RoomProperties& props = kTable) {
        c.client.createRoom(name, "game", maxUsers, props);
        // Waits for the first created event, not for one more, so this helper suits a client that
        // has not created a room before.
        EXPECT_TRUE(queue.waitUntil([&] { return !c.listener.created.empty(); }));
        const std::string id = c.listener.created.back().room.id;
        joinById(c, id);
        return id;
    }

    // Counts from before the call, so it also works for a client that has joined a room earlier. A
    // failed ASSERT leaves only this helper, and the calling test runs on.
    void joinById(TestClient& c, const std::string& id) {
        const auto before = c.listener.joined.size();
        c.client.joinRoom(id);
        ASSERT_TRUE(queue.waitUntil([&] { return c.listener.joined.size() > before; }));
        ASSERT_EQ(c.listener.joined.back().result, Success);
    }

    // Counts from before the call, so a repeated request returns the new answer and not an older
    // one.
    roomclient::LiveRoomInfoEvent liveInfo(TestClient& c, const std::string& id) {
        const auto before = c.listener.liveInfos.size();
        c.client.getLiveRoomInfo(id);
        EXPECT_TRUE(queue.waitUntil([&] { return c.listener.liveInfos.size() > before; }));
        return c.listener.liveInfos.back();
    }

    // Looks through the whole history for an exact match of sender and text, so other chat in
    // between does not matter.
    static bool hasChat(const TestClient& c, const std::string& sender, const std::string& text) {
        return std::any_of(c.listener.chats.begin(), c.listener.chats.end(),
                           [&](const auto& chat) { return chat.sender == sender && chat.text == text; });
    }

    TestQueue queue;
    ServerHarness server;
};

TEST_F(RoomClientServerTest, ConnectGivesSessionIdAndTheLobbyCanBeJoinedAndSubscribed) {
    auto a = connected("101");
    EXPECT_GT(a->client.currentSessionId(), 0);
    a->client.joinLobby();
    a->client.subscribeLobby();
    ASSERT_TRUE(queue.waitUntil([&] { return !a->listener.lobbySubscribes.empty(); }));
    // Needs no wait of its own: the join was asked for before the subscription whose answer has
    // just arrived.
    EXPECT_EQ(a->listener.lobbyJoins, std::vector<int>{Success});
    EXPECT_EQ(a->listener.lobbySubscribes, std::vector<int>{Success});

    auto b = connected("102");
    b->client.joinLobby();
    // The notice reaches a because a subscribed to the lobby; b only joins it.
    ASSERT_TRUE(queue.waitUntil([&] {
        return std::count(a->listener.notifications.begin(), a->listener.notifications.end(), "userJoinedLobby 102");
    }));
}

TEST_F(RoomClientServerTest, TableRoomIsFoundByPropertiesAndDescribedByLiveInfo) {
    auto lobby = connected("201");
    lobby->client.subscribeLobby();
    ASSERT_TRUE(queue.waitUntil([&] { return !lobby->listener.lobbySubscribes.empty(); }));

    auto creator = connected("202");
    creator->client.createRoom("rummy", "game", 6, kTable);
    ASSERT_TRUE(queue.waitUntil([&] { return !creator->listener.created.empty(); }));
    const auto created = creator->listener.created.back();
    ASSERT_EQ(created.result, Success);
    EXPECT_EQ(created.room.maxUsers, 6);
    // The owner is the user who made the room, whatever the client wrote.
    EXPECT_EQ(created.room.owner, "202");

    auto joiner = connected("203");
    joiner->client.joinRoomWithProperties(kTable);
    ASSERT_TRUE(queue.waitUntil([&] { return !joiner->listener.joined.empty(); }));
    EXPECT_EQ(joiner->listener.joined.back().result, Success);
    EXPECT_EQ(joiner->listener.joined.back().room.id, created.room.id);

    // The table confirms the seat to the joining player only.
    ASSERT_TRUE(queue.waitUntil([&] { return !joiner->listener.chats.empty(); }));
    const auto meta = nlohmann::json::parse(joiner->listener.chats.front().text);
    EXPECT_EQ(joiner->listener.chats.front().sender, "game");
    EXPECT_EQ(meta["TAG"], "ROOM_META");
    EXPECT_EQ(meta["PLAYER"], "203");
    EXPECT_EQ(meta["ROOM"], created.room.id);
    EXPECT_EQ(meta["VerientType"], 101);
    EXPECT_FLOAT_EQ(meta["Price"].get<float>(), 0.1f);

    const auto info = liveInfo(*joiner, created.room.id);
    EXPECT_EQ(info.result, Success);
    EXPECT_EQ(info.room.maxUsers, 6);
    EXPECT_EQ(info.properties.at("PLAYER"), "1");
    EXPECT_EQ(info.properties.at("Verient"), "3");
    EXPECT_EQ(info.users, std::vector<std::string>{"203"});

    joiner->client.getAllRooms();
    ASSERT_TRUE(queue.waitUntil([&] { return !joiner->listener.allRooms.empty(); }));
    EXPECT_EQ(joiner->listener.allRooms.back().roomIds, std::vector<std::string>{created.room.id});

    // The lobby heard of the room and of the seat taken.
    ASSERT_TRUE(queue.waitUntil([&] {
        const auto& n = lobby->listener.notifications;
        return std::find(n.begin(), n.end(), "roomPropertyChanged " + created.room.id + " PLAYER=1") != n.end();
    }));
    const auto& n = lobby->listener.notifications;
    EXPECT_EQ(n.front(), "roomCreated " + created.room.id);
    EXPECT_NE(std::find(n.begin(), n.end(), "userJoinedRoom " + created.room.id + " 203"), n.end());
}

TEST_F(RoomClientServerTest, JoinWithPropertiesFailsWithoutAMatchAndWhenEveryMatchIsFull) {
    auto first = connected("301");
    auto practice = kTable;
    practice["GameType"] = "3";
    const std::string id = createAndJoin(*first, "rummy", 1, practice);

    auto second = connected("302");
    second->client.joinRoomWithProperties(practice);
    auto other = kTable;
    other["Price"] = "5";
    second->client.joinRoomWithProperties(other);
    second->client.joinRoom(id);
    ASSERT_TRUE(queue.waitUntil([&] { return second->listener.joined.size() == 3; }));
    // A practice table is its creator's alone: a search never lands in one.
    EXPECT_EQ(second->listener.joined[0].result, roomclient::ResultCode::NotFound);
    EXPECT_EQ(second->listener.joined[1].result, roomclient::ResultCode::NotFound);
    EXPECT_EQ(second->listener.joined[2].result, roomclient::ResultCode::Full);
    EXPECT_EQ(second->listener.joined[2].room.id, id);
    EXPECT_EQ(liveInfo(*second, id).users, std::vector<std::string>{"301"});
}

// Both tables have the same properties; fuller holds two players and emptier one when the requests
// are made.
TEST_F(RoomClientServerTest, JoinWithPropertiesFillsTheFullestTableAndKeepsASeatedPlayerWhereItIs) {
    auto c1 = connected("351");
    auto c2 = connected("352");
    auto c3 = connected("353");
    const std::string fuller = createAndJoin(*c1, "rummy", 6);
    joinById(*c2, fuller);
    const std::string emptier = createAndJoin(*c3, "rummy", 6);

    auto c4 = connected("354");
    c4->client.joinRoomWithProperties(kTable);
    // c3 already sits at emptier, so its request must succeed with that room, although a stranger
    // would be sent to fuller.
    c3->client.joinRoomWithProperties(kTable);
    // Two for c3, since joining its own table gave the first event.
    ASSERT_TRUE(queue.waitUntil([&] { return !c4->listener.joined.empty() && c3->listener.joined.size() == 2; }));
    EXPECT_EQ(c4->listener.joined.back().room.id, fuller);
    EXPECT_EQ(c3->listener.joined.back().result, Success);
    EXPECT_EQ(c3->listener.joined.back().room.id, emptier);
    EXPECT_EQ(liveInfo(*c4, emptier).users, std::vector<std::string>{"353"});
}

TEST_F(RoomClientServerTest, ChatIsRelayedBothWaysWithTheAuthenticatedSender) {
    auto a = connected("401");
    auto b = connected("402");
    // A room named "chat" without properties passes chat on between its members, unlike the
    // "rummy" rooms of the other tests.
    const std::string id = createAndJoin(*a, "chat", 6, {});
    joinById(*b, id);

    // A subscriber who is not a member hears the room too.
    auto watcher = connected("403");
    watcher->client.subscribeRoom(id);
    ASSERT_TRUE(queue.waitUntil([&] { return !watcher->listener.subscribed.empty(); }));
    EXPECT_EQ(watcher->listener.subscribed.back().result, Success);
    EXPECT_EQ(watcher->listener.subscribed.back().room.id, id);

    a->client.sendChat("hello from a");
    ASSERT_TRUE(queue.waitUntil(
        [&] { return hasChat(*b, "401", "hello from a") && hasChat(*watcher, "401", "hello from a"); }));
    // The text claims to come from 401, but the receiver must see 402: the sender is taken from
    // the connection and not from the message.
    b->client.sendChat("{\"TAG\":\"X\",\"PLAYER\":\"401\"}");
    ASSERT_TRUE(queue.waitUntil([&] { return hasChat(*a, "402", "{\"TAG\":\"X\",\"PLAYER\":\"401\"}"); }));
    EXPECT_EQ(b->listener.chats.back().roomId, id);
    // Comparing the whole list shows that the one chat a sent was answered exactly once.
    EXPECT_EQ(a->listener.chatResults, std::vector<int>{Success});
}

TEST_F(RoomClientServerTest, PlayerChatInATableRoomGoesToTheTableLogicOnly) {
    auto a = connected("501");
    auto b = connected("502");
    const std::string id = createAndJoin(*a, "rummy", 6);
    joinById(*b, id);
    // Shaped like a table message, so relaying it would let one player announce a win to the
    // other.
    b->client.sendChat(R"({"TAG":"WINNER","PLAYER":"502","VALUE":"1000"})");
    // The answer shows that the server has dealt with the chat, which the check for its absence
    // below depends on.
    ASSERT_TRUE(queue.waitUntil([&] { return !b->listener.chatResults.empty(); }));
    // Anything relayed to a was queued before this answer.
    liveInfo(*a, id);
    // Tests an absence: a copy relayed from 502 would carry that id as its sender and fail.
    for (const auto& chat : a->listener.chats) EXPECT_EQ(chat.sender, "game") << chat.text;
}

TEST_F(RoomClientServerTest, ResumeAfterACutKeepsThePlayerInItsRoom) {
    auto a = connected("601");
    auto b = connected("602");
    const std::string id = createAndJoin(*a, "chat", 6, {});
    joinById(*b, id);
    // Kept from before the cut, since the resume needs it and must end up with the same id.
    const auto session = a->client.currentSessionId();

    a->client.abortConnectionForTest();
    // The second result is the break; the first was the successful connect.
    ASSERT_TRUE(queue.waitUntil([&] { return a->listener.connectResults.size() == 2; }));
    EXPECT_EQ(a->listener.connectResults.back(), roomclient::ResultCode::Recoverable);
    // Between the break and the resume a chat is refused with an exception and not kept for later.
    EXPECT_THROW(a->client.sendChat("while broken"), std::logic_error);

    server.clock().advanceSeconds(100);  // within the allowance
    a->client.resumeSession(session, "601");
    ASSERT_TRUE(queue.waitUntil([&] { return a->listener.connectResults.size() == 3; }));
    EXPECT_EQ(a->listener.connectResults.back(), roomclient::ResultCode::Resumed);
    EXPECT_EQ(a->client.currentSessionId(), session);

    // Asked through b, so this is the server's view: 601 has kept its place ahead of 602.
    EXPECT_EQ(liveInfo(*b, id).users, (std::vector<std::string>{"601", "602"}));
    // Sent without joining again, which shows that the resumed session still belongs to the room.
    a->client.sendChat("back again");
    ASSERT_TRUE(queue.waitUntil([&] { return hasChat(*b, "601", "back again"); }));
}

TEST_F(RoomClientServerTest, ResumeAfterTheAllowanceRanOutNeedsANewConnection) {
    auto a = connected("701");
    auto b = connected("702");
    const std::string id = createAndJoin(*a, "chat", 6, {});
    const auto session = a->client.currentSessionId();

    a->client.abortConnectionForTest();
    ASSERT_TRUE(queue.waitUntil([&] { return a->listener.connectResults.size() == 2; }));
    // A room without table logic is not announced in the lobby, so the other player asks about it until the
    // server's sweep has let the broken session go. The allowance runs from when the server saw the link
    // break, which may come after the client did: each round moves the clock past a whole allowance again.
    bool gone = false;
    for (int asked = 0; asked < 50 && !gone; ++asked) {
        server.clock().advanceSeconds(121);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gone = liveInfo(*b, id).users.empty();
    }
    EXPECT_TRUE(gone);

    a->client.resumeSession(session, "701");
    ASSERT_TRUE(queue.waitUntil([&] { return a->listener.connectResults.size() == 3; }));
    const int code = a->listener.connectResults.back();
    EXPECT_NE(code, Success);
    EXPECT_NE(code, roomclient::ResultCode::Resumed);
    EXPECT_NE(code, roomclient::ResultCode::Recoverable);

    ASSERT_TRUE(a->connectAndWait(queue));
    EXPECT_NE(a->client.currentSessionId(), session);
}

TEST_F(RoomClientServerTest, ResumeIsRefusedToAnotherUserAndAfterDisconnect) {
    auto a = connected("801");
    const auto session = a->client.currentSessionId();
    a->client.abortConnectionForTest();
    ASSERT_TRUE(queue.waitUntil([&] { return a->listener.connectResults.size() == 2; }));

    // Another user who learnt the session id cannot take it over, in either name.
    auto thief = std::make_unique<TestClient>(queue, server, "802");
    ASSERT_TRUE(thief->connectAndWait(queue));
    // Ends 802's own session first, so that what follows is only about the session id of 801.
    thief->client.disconnect();
    ASSERT_TRUE(queue.waitUntil([&] { return !thief->listener.disconnectResults.empty(); }));
    thief->client.resumeSession(session, "801");
    ASSERT_TRUE(queue.waitUntil([&] { return thief->listener.connectResults.size() == 2; }));
    // Claiming to be 801 fails on the credentials, because this client connected as 802.
    EXPECT_EQ(thief->listener.connectResults.back(), roomclient::ResultCode::AuthError);
    thief->client.resumeSession(session, "802");
    ASSERT_TRUE(queue.waitUntil([&] { return thief->listener.connectResults.size() == 3; }));
    // Under its own name the user learns no more than for a session that does not exist: the code
    // is the one a gets below after its disconnect.
    EXPECT_EQ(thief->listener.connectResults.back(), roomclient::ResultCode::NotFound);

    // The refused attempts must not have used up the session, so its owner can still resume it.
    a->client.resumeSession(session, "801");
    ASSERT_TRUE(queue.waitUntil([&] { return a->listener.connectResults.size() == 3; }));
    EXPECT_EQ(a->listener.connectResults.back(), roomclient::ResultCode::Resumed);
    // A disconnect on purpose ends the session at once, unlike the cut at the start of this test.
    a->client.disconnect();
    ASSERT_TRUE(queue.waitUntil([&] { return !a->listener.disconnectResults.empty(); }));
    a->client.resumeSession(session, "801");
    ASSERT_TRUE(queue.waitUntil([&] { return a->listener.connectResults.size() == 4; }));
    EXPECT_EQ(a->listener.connectResults.back(), roomclient::ResultCode::NotFound);
}

TEST_F(RoomClientServerTest, ServerRestartEndsTheSessionAndAFreshConnectWorks) {
    auto a = connected("901");
    const auto session = a->client.currentSessionId();
    // Read before the stop, because the client keeps its address and the restarted server has to
    // listen on the same port.
    const int port = server.port();
    server.stop();
    ASSERT_TRUE(queue.waitUntil([&] { return a->listener.connectResults.size() == 2; }));
    EXPECT_EQ(a->listener.connectResults.back(), roomclient::ResultCode::Recoverable);

    // While the server is down a resume within the allowance stays recoverable.
    a->client.resumeSession(session, "901");
    ASSERT_TRUE(queue.waitUntil([&] { return a->listener.connectResults.size() == 3; }));
    EXPECT_EQ(a->listener.connectResults.back(), roomclient::ResultCode::Recoverable);

    server.start(port);
    a->client.resumeSession(session, "901");
    ASSERT_TRUE(queue.waitUntil([&] { return a->listener.connectResults.size() == 4; }));
    // The session did not outlive the restart, so the answer is final and the client has to
    // connect anew.
    EXPECT_EQ(a->listener.connectResults.back(), roomclient::ResultCode::NotFound);
    ASSERT_TRUE(a->connectAndWait(queue));
}

TEST_F(RoomClientServerTest, ForgedExpiredOrMismatchedCredentialsAreRefused) {
    struct Case {
        const char* what;
        std::string user;
        std::string token;
    };
    // Taken from the server's clock and not the machine's, so that expiry is set against the time
    // the tests control.
    const std::int64_t now = server.clock().nowSeconds();
    const std::vector<Case> cases = {
        {"signed with another secret", "1001", SessionToken::issue("1001", now + 3600, "another-secret-0123456789")},
        {"expired", "1001", SessionToken::issue("1001", now - 1, kSecret)},
        {"issued to another user", "1001", SessionToken::issue("1002", now + 3600, kSecret)},
        {"tampered user id", "1003",
         [&] {
             std::string t = SessionToken::issue("1001", now + 3600, kSecret);
             // Overwrites the four characters from offset 3 with another user id and leaves the
             // rest as it was issued for 1001. The client then connects as 1003, so the name given
             // and the one written in agree.
             t.replace(3, 4, "1003");
             return t;
         }()},
        {"empty", "1001", ""},
        {"not a token", "1001", "1001"},
    };
    for (const auto& c : cases) {
        // A new client for each case, so its result list starts empty and the wait cannot be met
        // by an earlier refusal.
        TestClient client(queue, server, c.user);
        client.client.connect(c.user, c.token);
        ASSERT_TRUE(queue.waitUntil([&] { return !client.listener.connectResults.empty(); })) << c.what;
        EXPECT_EQ(client.listener.connectResults.back(), roomclient::ResultCode::AuthError) << c.what;
    }
    // The token is a good one here; only the application key is wrong. The second initialize
    // replaces the values that TestClient has set.
    TestClient wrongKey(queue, server, "1001");
    wrongKey.client.initialize("some-other-app", "127.0.0.1", server.port());
    wrongKey.client.connect("1001", server.token("1001"));
    ASSERT_TRUE(queue.waitUntil([&] { return !wrongKey.listener.connectResults.empty(); }));
    EXPECT_EQ(wrongKey.listener.connectResults.back(), roomclient::ResultCode::AuthError);
}

// Misuse that the client can see for itself is thrown at the caller and does not arrive as a
// result event.
TEST_F(RoomClientServerTest, OperationsInAWrongStateThrow) {
    // Built directly, because a TestClient is already initialised.
    roomclient::BeastRoomServerClient fresh(queue.poster());
    EXPECT_THROW(fresh.connect("1", "t"), std::logic_error);
    EXPECT_THROW(fresh.joinLobby(), std::logic_error);
    EXPECT_THROW(fresh.currentSessionId(), std::logic_error);
    // invalid_argument derives from logic_error, so the narrower type is named to tell a bad
    // argument from a call at the wrong time.
    EXPECT_THROW(fresh.initialize("k", "127.0.0.1", 0), std::invalid_argument);
    EXPECT_THROW(fresh.initialize("k", "wss://bad host", 443), std::invalid_argument);
    // The refused attempts above leave the client usable, and a proper initialize still works.
    // Being initialised is not enough for room calls, which need a connection.
    fresh.initialize("k", "127.0.0.1", server.port());
    EXPECT_THROW(fresh.joinRoom("1"), std::logic_error);
    EXPECT_THROW(fresh.sendChat("x"), std::logic_error);
    EXPECT_THROW(fresh.resumeSession(5, "1"), std::logic_error);  // nothing to resume with yet

    auto a = connected("1101");
    // A connected client may not connect again, even with a good token.
    EXPECT_THROW(a->client.connect("1101", server.token("1101")), std::logic_error);
}

// The client is connected, so these calls are allowed and their failures arrive as results, where
// the test above expects exceptions.
TEST_F(RoomClientServerTest, ChatWithoutARoomAndLeavingAnotherRoomAreAnsweredWithErrors) {
    auto a = connected("1201");
    a->client.sendChat("nobody hears this");
    a->client.leaveRoom("1234567");
    ASSERT_TRUE(queue.waitUntil([&] { return !a->listener.chatResults.empty() && !a->listener.left.empty(); }));
    EXPECT_EQ(a->listener.chatResults.back(), roomclient::ResultCode::WrongState);
    EXPECT_EQ(a->listener.left.back().result, roomclient::ResultCode::NotFound);

    const std::string id = createAndJoin(*a, "chat", 2, {});
    a->client.leaveRoom(id);
    // Two, since the refused attempt to leave gave the first event.
    ASSERT_TRUE(queue.waitUntil([&] { return a->listener.left.size() == 2; }));
    EXPECT_EQ(a->listener.left.back().result, Success);
    EXPECT_EQ(a->listener.left.back().room.id, id);
    EXPECT_TRUE(liveInfo(*a, id).users.empty());
}

}  // namespace
