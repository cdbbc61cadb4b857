// What the client does with frames a server should never send: it must neither stop the process nor act on
// a guess, but log what was wrong and drop the link, after which a resume (or a fresh connect when the
// connect answer itself was bad) works as after any broken link.
#include "tests/support/RoomTestSupport.h"
#include "tests/support/ScriptedRoomServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using roomclient::ResultCode::ConnectionError;
using roomclient::ResultCode::Recoverable;
using roomclient::ResultCode::Resumed;
using roomclient::ResultCode::Success;
using roomtest::ScriptedRoomServer;

constexpr std::int64_t kSession = 77;

struct MalformedFrame {
    const char* name;
    // The frame, with $ID standing for the id of the request it answers.
    const char* frame;
    // Sent as the answer to connect; otherwise as the answer to the room list asked for after connecting.
    bool answersConnect;
    // A piece of the line the client logs.
    const char* logged;
};

const MalformedFrame kFrames[] = {
    {"IdNull", R"({"id":null,"result":4,"error":"unreadable"})", false, "\"id\" is null"},
    {"IdText", R"({"id":"$ID","result":0,"rooms":[]})", false, "\"id\" is not an integer"},
    {"ResultText", R"({"id":$ID,"result":"0","rooms":[]})", false, "\"result\" is not an integer"},
    {"ResultFloat", R"({"id":$ID,"result":1e300,"rooms":[]})", false, "\"result\" is not an integer"},
    {"ResultMissing", R"({"id":$ID,"rooms":[]})", false, "no \"result\""},
    {"PushNumber", R"({"push":5,"room":"1","text":"x"})", false, "\"push\" is not a text"},
    {"PushArray", R"({"push":["chat"],"sender":"game","text":"x"})", false, "\"push\" is not a text"},
    {"NotJson", R"({"id":$ID,"result":0,)", false, "not JSON"},
    {"NotAnObject", R"([1,2,3])", false, "not a JSON object"},
    {"NeitherAnswerNorPush", R"({"result":0})", false, "neither an answer nor a push"},
    {"RoomsText", R"({"id":$ID,"result":0,"rooms":"1234567"})", false, "\"rooms\" is not an array"},
    {"RoomIdObject", R"({"id":$ID,"result":0,"rooms":[{"id":"1"}]})", false, "a room id"},
    {"NextText", R"({"id":$ID,"result":0,"rooms":["1"],"next":"2"})", false, "\"next\" is not a cursor"},
    {"NextBackwards", R"({"id":$ID,"result":0,"rooms":["1"],"next":0})", false, "does not move"},
    {"SessionText", R"({"id":$ID,"result":0,"session":"77"})", true, "\"session\" is not a positive integer"},
    {"SessionFloat", R"({"id":$ID,"result":0,"session":1e30})", true, "\"session\" is not a positive integer"},
    {"SessionMissing", R"({"id":$ID,"result":0})", true, "no \"session\""},
    {"ConnectResultNull", R"({"id":$ID,"result":null,"session":77})", true, "\"result\" is not an integer"},
};

std::string withId(std::string frame, const json& request) {
    const std::string id = request.at("id").dump();
    for (auto at = frame.find("$ID"); at != std::string::npos; at = frame.find("$ID", at + id.size()))
        frame.replace(at, 3, id);
    return frame;
}

// The first connection gets the bad frame; every later one (the resume, or the fresh connect) a sound
// server that knows the session.
ScriptedRoomServer::Script scriptFor(const MalformedFrame& bad) {
    return [bad](int connection, const json& request) -> std::vector<std::string> {
        const std::string op = request.value("op", "");
        if (op == "connect" && connection == 0 && bad.answersConnect) return {withId(bad.frame, request)};
        if (op == "connect") return {ScriptedRoomServer::answer(request, Success, {{"session", kSession}})};
        if (op == "resume") return {ScriptedRoomServer::answer(request, Resumed, {{"session", kSession}})};
        if (connection == 0) return {withId(bad.frame, request)};
        return {ScriptedRoomServer::answer(request, Success, {{"rooms", {"1000001"}}})};
    };
}

// Test names and failures show the case by its name.
void PrintTo(const MalformedFrame& frame, std::ostream* out) { *out << frame.name; }

class MalformedServerFrameTest : public ::testing::TestWithParam<MalformedFrame> {
protected:
    roomclient::BeastRoomServerClientOptions options() {
        roomclient::BeastRoomServerClientOptions o;
        o.log = [this](const std::string& line) { logged.push_back(line); };
        return o;
    }

    bool loggedLine(const std::string& piece) const {
        for (const std::string& line : logged)
            if (line.find(piece) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> logged;
    roomtest::TestQueue queue;
    roomtest::RecordingListener listener;
};

TEST_P(MalformedServerFrameTest, IsLoggedAndEndsTheLinkWhichTheClientThenRecovers) {
    const MalformedFrame& bad = GetParam();
    ScriptedRoomServer server(scriptFor(bad));
    roomclient::BeastRoomServerClient client(queue.poster(), options());
    client.initialize("key", "127.0.0.1", server.port());
    client.registerListener(&listener);
    client.connect("5", "token");
    const auto connectResult = [&](std::size_t n) {
        return queue.waitUntil([&] { return listener.connectResults.size() > n; });
    };
    ASSERT_TRUE(connectResult(0));

    if (bad.answersConnect) {
        // No session came: the connect failed, and a fresh one works.
        EXPECT_EQ(listener.connectResults[0], ConnectionError);
        EXPECT_EQ(client.currentSessionId(), 0);
        client.connect("5", "token");
        ASSERT_TRUE(connectResult(1));
        EXPECT_EQ(listener.connectResults[1], Success);
    } else {
        ASSERT_EQ(listener.connectResults[0], Success);
        client.getAllRooms();
        ASSERT_TRUE(connectResult(1));
        EXPECT_EQ(listener.connectResults[1], Recoverable);
        // The request the bad frame stood in for still hears back, as after any broken link.
        ASSERT_TRUE(queue.waitUntil([&] { return listener.allRooms.size() == 1; }));
        EXPECT_EQ(listener.allRooms[0].result, ConnectionError);
        client.resumeSession(kSession, "5");
        ASSERT_TRUE(connectResult(2));
        EXPECT_EQ(listener.connectResults[2], Resumed);
    }
    EXPECT_EQ(client.currentSessionId(), kSession);
    EXPECT_TRUE(loggedLine(bad.logged)) << "nothing logged with: " << bad.logged;

    // The link works again.
    const std::size_t before = listener.allRooms.size();
    client.getAllRooms();
    ASSERT_TRUE(queue.waitUntil([&] { return listener.allRooms.size() == before + 1; }));
    EXPECT_EQ(listener.allRooms.back().result, Success);
    EXPECT_EQ(listener.allRooms.back().roomIds, std::vector<std::string>{"1000001"});
}

INSTANTIATE_TEST_SUITE_P(Frames, MalformedServerFrameTest, ::testing::ValuesIn(kFrames),
                         [](const ::testing::TestParamInfo<MalformedFrame>& frame) { return frame.param.name; });

}  // namespace
