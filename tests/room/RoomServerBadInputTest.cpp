#include "tests/room/RawSocket.h"
#include "tests/support/RoomTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace roomtest;
using nlohmann::json;

namespace {

// The token is issued by the same harness that will check it, so the frame is accepted for any
// user name. Tests pass another id when they need to tell this answer from an earlier one.
std::string connectFrame(const ServerHarness& server, const std::string& user, int id = 1) {
    return json{{"id", id}, {"op", "connect"}, {"user", user}, {"auth", server.token(user)}, {"appKey", kApiKey}}
        .dump();
}

// An authenticated raw socket.
std::unique_ptr<RawSocket> rawSession(const ServerHarness& server, const std::string& user) {
    // A refused connect is recorded as a failure but the socket is still returned, so the calling
    // test runs on and may report more failures after this one.
    auto socket = std::make_unique<RawSocket>(server.port());
    socket->send(connectFrame(server, user));
    auto answer = socket->answer();
    EXPECT_TRUE(answer && (*answer)["result"] == 0) << (answer ? answer->dump() : "no answer");
    return socket;
}

class RoomServerBadInputTest : public ::testing::Test {
protected:
    // Each wait has to finish before the next step: creating needs a connected client, and joining
    // needs the id that the created room brings back.
    void SetUp() override {
        server.start();
        // A bystander at a table whose state must not change whatever the others send.
        bystander = std::make_unique<TestClient>(queue, server, "9001");
        ASSERT_TRUE(bystander->connectAndWait(queue));
        bystander->client.createRoom("chat", "game", 2, {{"Price", "5"}});
        ASSERT_TRUE(queue.waitUntil([&] { return !bystander->listener.created.empty(); }));
        tableId = bystander->listener.created.back().room.id;
        bystander->client.joinRoom(tableId);
        ASSERT_TRUE(queue.waitUntil([&] { return !bystander->listener.joined.empty(); }));
    }

    // The bystander's room is as it was and chat still flows through it.
    void expectBystanderUntouched() {
        // Counting first makes the wait end on the answer to this request and not on one left from
        // an earlier call.
        const auto before = bystander->listener.liveInfos.size();
        bystander->client.getLiveRoomInfo(tableId);
        ASSERT_TRUE(queue.waitUntil([&] { return bystander->listener.liveInfos.size() > before; }));
        const auto info = bystander->listener.liveInfos.back();
        EXPECT_EQ(info.users, std::vector<std::string>{"9001"});
        // The room was created with Price alone; PLAYER is the server's own entry and reads 1 with
        // the bystander as the only user.
        EXPECT_EQ(info.properties, (roomclient::RoomProperties{{"PLAYER", "1"}, {"Price", "5"}}));
        // The count makes the text differ from call to call, "still here 0" on the first, so an
        // older chat cannot satisfy the wait.
        const std::string text = "still here " + std::to_string(before);
        bystander->client.sendChat(text);
        ASSERT_TRUE(queue.waitUntil(
            [&] { return !bystander->listener.chats.empty() && bystander->listener.chats.back().text == text; }));
    }

    // Members are destroyed in reverse order, so the bystander goes before the server and the
    // queue it was built with. Keep the queue and the server declared ahead of it.
    TestQueue queue;
    ServerHarness server;
    std::unique_ptr<TestClient> bystander;
    std::string tableId;
};

// Each case gets a socket of its own, sends one bad frame, checks the error and then sends a good
// request on the same socket. The second half matters as much as the first: an error that also
// closed the connection would fail here.
TEST_F(RoomServerBadInputTest, EveryBadRequestGetsAClearErrorAndTheConnectionKeepsServing) {
    struct Case {
        const char* what;
        bool authenticated;
        std::string frame;
        int result;
        // False where the server could not take a usable id from the frame; the answer then
        // carries a null id. An id sent as text counts as unusable too.
        bool answersWithId;
    };
    // Longer than the 8000 characters that the slow-reader test below sends with success, so the
    // text length is what gets refused.
    const std::string longText(9000, 'x');
    // Across these cases 4 goes with a frame whose form or values are refused, 5 with a request
    // that does not fit the connection's state, and 2 with a room that cannot be found. The nested
    // case is well-formed JSON of 60,000 bytes, so it is refused for its depth and not for its
    // syntax.
    const std::vector<Case> cases = {
        {"not JSON", false, "hello{", 4, false},
        {"JSON but not an object", true, "[1,2,3]", 4, false},
        {"no id", true, R"({"op":"getAllRooms"})", 4, false},
        {"deeply nested JSON", true, std::string(30000, '[') + std::string(30000, ']'), 4, false},
        {"truncated JSON", true, R"({"id":7,"op":"chat","text":"unterminated)", 4, false},
        {"id as text", true, R"({"id":"7","op":"getAllRooms"})", 4, false},
        {"no op", true, R"({"id":7})", 4, true},
        {"unknown operation", true, R"({"id":7,"op":"dropAllTables"})", 4, true},
        {"request before connect", false, R"({"id":7,"op":"getAllRooms"})", 5, true},
        {"connect without a token", false, R"({"id":7,"op":"connect","user":"9100","appKey":"test-app-key"})", 4, true},
        {"connect twice", true, connectFrame(server, "9100", 7), 5, true},
        {"join a room that does not exist", true, R"({"id":7,"op":"joinRoom","room":"424242"})", 2, true},
        {"room id not text", true, R"({"id":7,"op":"joinRoom","room":5})", 2, true},
        {"live info of a missing room", true, R"({"id":7,"op":"getLiveRoomInfo","room":"1"})", 2, true},
        {"subscribe a missing room", true, R"({"id":7,"op":"subscribeRoom","room":"1"})", 2, true},
        {"leave a room not joined", true, R"({"id":7,"op":"leaveRoom","room":")" + tableId + "\"}", 5, true},
        {"create with the server's PLAYER", true,
         R"({"id":7,"op":"createRoom","name":"rummy","owner":"game","maxUsers":6,"properties":{"PLAYER":"6"}})", 4,
         true},
        {"create with no seats", true,
         R"({"id":7,"op":"createRoom","name":"rummy","owner":"game","maxUsers":0,"properties":{}})", 4, true},
        {"create with a nested property", true,
         R"({"id":7,"op":"createRoom","name":"rummy","owner":"game","maxUsers":2,"properties":{"a":{"b":1}}})", 4,
         true},
        {"create without properties", true, R"({"id":7,"op":"createRoom","name":"rummy","owner":"game","maxUsers":2})",
         4, true},
        {"join with properties that are not an object", true,
         R"({"id":7,"op":"joinRoomWithProperties","properties":[1]})", 4, true},
        {"chat that is too long", true, json{{"id", 7}, {"op", "chat"}, {"text", longText}}.dump(), 4, true},
        {"chat that is not text", true, R"({"id":7,"op":"chat","text":{"TAG":"WINNER"}})", 4, true},
        {"chat without a room", true, R"({"id":7,"op":"chat","text":"hi"})", 5, true},
    };
    int user = 9100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The name advances for every case but is used only when the follow-up is a connect. The
        // request before connect, at index 8, therefore follows up as user 9108, while the
        // authenticated cases all connect as 9100.
        const std::string name = std::to_string(user++);
        auto socket = c.authenticated ? rawSession(server, "9100") : std::make_unique<RawSocket>(server.port());
        socket->send(c.frame);
        // answer() takes any object that has an "id" key, even a null one, so the errors without a
        // usable id are found here as well.
        const auto answer = socket->answer();
        ASSERT_TRUE(answer);
        EXPECT_EQ((*answer)["result"], c.result) << answer->dump();
        EXPECT_TRUE((*answer)["error"].is_string()) << answer->dump();
        EXPECT_EQ((*answer)["id"].is_null(), !c.answersWithId) << answer->dump();
        // The same connection goes on serving.
        socket->send(c.authenticated ? R"({"id":99,"op":"getAllRooms"})" : connectFrame(server, name, 99));
        const auto next = socket->answer();
        ASSERT_TRUE(next);
        EXPECT_EQ((*next)["id"], 99);
        EXPECT_EQ((*next)["result"], 0) << next->dump();
    }
    expectBystanderUntouched();
}

// These frames break limits below the JSON protocol, so no error answer is possible and the
// connection itself is ended.
TEST_F(RoomServerBadInputTest, FramesTheWebSocketLayerRefusesCloseThatConnectionOnly) {
    struct Case {
        const char* what;
        std::string frame;
        int closeCode;
    };
    // The codes are the standard WebSocket ones for a message that is too big and for text that is
    // not valid UTF-8. The first frame carries 102,400 characters of text, well above the 60,000
    // bytes that the nested JSON case gets through to the request parser.
    const std::vector<Case> cases = {
        {"oversized frame", json{{"id", 2}, {"op", "chat"}, {"text", std::string(100 * 1024, 'x')}}.dump(), 1009},
        {"text frame with invalid UTF-8", "{\"id\":2,\"op\":\"chat\",\"text\":\"\xff\xfe\"}", 1007},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto socket = rawSession(server, "9200");
        socket->send(c.frame);
        // No answer could also mean that the deadline passed, so the next check is needed: a
        // timeout makes closedByServer() false.
        EXPECT_FALSE(socket->answer());
        EXPECT_TRUE(socket->closedByServer());
        // A peer still sending when the server closes may see a reset instead of the close frame.
        EXPECT_TRUE(socket->closeCode() == c.closeCode || socket->closeCode() == 0) << socket->closeCode();
    }
    expectBystanderUntouched();
}

TEST_F(RoomServerBadInputTest, AChatFloodIsRateLimitedPerConnection) {
    // The harness's clock stands still, so the bucket never refills: exactly the burst gets through.
    ServerHarness limited([](roomserver::RoomServerSettings& s) {
        s.requestBurst = 10;
        s.requestsPerSecond = 5;
    });
    limited.start();
    auto flooder = rawSession(limited, "9300");
    flooder->send(R"({"id":2,"op":"createRoom","name":"chat","owner":"game","maxUsers":2,"properties":{}})");
    const auto created = flooder->answer();
    ASSERT_TRUE(created);
    flooder->send(json{{"id", 3}, {"op", "joinRoom"}, {"room", (*created)["room"]["id"]}}.dump());
    ASSERT_TRUE(flooder->answer());
    // All thirty are sent before any answer is read. With a bucket of 10 and three requests
    // already spent, chats 100 to 106 pass and 107 to 129 are refused.
    for (int i = 0; i < 30; ++i) flooder->send(json{{"id", 100 + i}, {"op", "chat"}, {"text", "spam"}}.dump());
    int accepted = 0;
    int limitedCount = 0;
    // Every chat must be answered, refused ones included; pushes of the accepted chats are skipped
    // because they have no id.
    for (int i = 0; i < 30; ++i) {
        const auto answer = flooder->answer();
        ASSERT_TRUE(answer);
        if ((*answer)["result"] == 0) ++accepted;
        if ((*answer)["result"] == 6) ++limitedCount;
    }
    EXPECT_EQ(accepted, 7);  // burst 10 minus connect, create and join
    EXPECT_EQ(limitedCount, 23);

    // Another connection of the same server is not limited by the flooder.
    auto other = rawSession(limited, "9301");
    other->send(R"({"id":5,"op":"getAllRooms"})");
    const auto answer = other->answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["result"], 0);
}

}  // namespace

namespace {

TEST(RoomServerSlowReaderTest, APeerThatStopsReadingIsDroppedAndTheRoomGoesOn) {
    TestQueue queue;
    // Chat without the per-member byte budget and with long texts, so that one talker can outrun a reader.
    ServerHarness server([](roomserver::RoomServerSettings& s) {
        s.requestBurst = 5000;
        s.maxQueuedBytesPerConnection = 256 * 1024;
        s.maxChatBytes = 8000;
        s.chatBytesPerSecond = 1e12;
        s.chatBurstBytes = 1e12;
        s.maxBurstQueuedBytes = 512 * 1024;
    });
    server.start();
    TestClient talker(queue, server, "9401");
    ASSERT_TRUE(talker.connectAndWait(queue));
    talker.client.createRoom("chat", "game", 3, {});
    ASSERT_TRUE(queue.waitUntil([&] { return !talker.listener.created.empty(); }));
    const std::string id = talker.listener.created[0].room.id;
    talker.client.joinRoom(id);
    ASSERT_TRUE(queue.waitUntil([&] { return !talker.listener.joined.empty(); }));

    auto sleeper = rawSession(server, "9402");  // joins, then never reads again
    sleeper->send(json{{"id", 2}, {"op", "joinRoom"}, {"room", id}}.dump());
    ASSERT_TRUE(sleeper->answer());

    const std::string text(8000, 'z');
    constexpr int kChats = 1500;  // 12 MB: more than the kernel buffers and the server's queue limit
    // The talker reads its own copies between batches, so however slow the machine, only the sleeper's
    // queue can overflow: a batch (160 KB) stays under the queue limit.
    constexpr int kBatch = 20;
    for (int sent = 0; sent < kChats;) {
        for (int i = 0; i < kBatch && sent < kChats; ++i, ++sent) talker.client.sendChat(text);
        ASSERT_TRUE(queue.waitUntil(
            [&] {
                return talker.listener.chatResults.size() == static_cast<std::size_t>(sent) &&
                       talker.listener.chats.size() >= static_cast<std::size_t>(sent);
            },
            std::chrono::seconds(20)));
    }
    EXPECT_EQ(std::count(talker.listener.chatResults.begin(), talker.listener.chatResults.end(), 0), kChats);

    // The sleeper's connection was cut: it reads what the kernel held, then the end.
    int frames = 0;
    while (sleeper->receive(std::chrono::seconds(3))) ++frames;
    EXPECT_TRUE(sleeper->closedByServer());
    EXPECT_LT(frames, kChats);
    // The talker's own copy of every chat arrived.
    ASSERT_TRUE(queue.waitUntil([&] { return talker.listener.chats.size() >= static_cast<std::size_t>(kChats); }));
}

}  // namespace
