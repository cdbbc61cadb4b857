#include "server/room/RoomService.h"
#include "server/room/ServerConnection.h"
#include "tests/room/RawSocket.h"
#include "tests/support/RoomTestSupport.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace roomtest;
using nlohmann::json;

namespace {

constexpr std::size_t kFrameLimit = 64 * 1024;
// A phone on a slow link: its kernel holds little, so the server's queue for it grows at once.
constexpr int kSmallReceiveBuffer = 4096;

std::string connectFrame(const ServerHarness& server, const std::string& user) {
    return json{{"id", 1}, {"op", "connect"}, {"user", user}, {"auth", server.token(user)}, {"appKey", kApiKey}}.dump();
}

// An authenticated raw socket; a small receive buffer makes it a slow reader.
std::unique_ptr<RawSocket> session(const ServerHarness& server, const std::string& user, int receiveBuffer = 0) {
    auto socket = std::make_unique<RawSocket>(server.port(), "", receiveBuffer);
    socket->send(connectFrame(server, user));
    auto answer = socket->answer();
    EXPECT_TRUE(answer && (*answer)["result"] == 0) << (answer ? answer->dump() : "no answer");
    return socket;
}

json request(int id, const std::string& op, json body = json::object()) {
    body["id"] = id;
    body["op"] = op;
    return body;
}

// Reads until the answer with `id` arrives or the link ends; every frame is checked against the server's
// frame limit.
std::optional<json> answerTo(RawSocket& socket, int id, std::size_t frameLimit = kFrameLimit) {
    while (auto frame = socket.receive()) {
        EXPECT_LE(frame->size(), frameLimit);
        auto parsed = json::parse(*frame, nullptr, false);
        if (parsed.is_object() && parsed.value("id", json()) == id) return parsed;
    }
    return std::nullopt;
}

// Whether the server could open this connection at all.
bool admitted(int port, const std::string& from) {
    try {
        RawSocket socket(port, from);
        socket.send(R"({"id":1,"op":"getAllRooms"})");
        return socket.answer().has_value();
    } catch (const std::exception&) {
        return false;
    }
}

struct Attack {
    const char* what;
    std::function<void(roomserver::RoomServerSettings&)> tune;
    // Runs the attack against the server and checks what the attacker and its victims got.
    std::function<void(ServerHarness&)> run;
    bool stopsTheServer = false;
};

// Raw members of one room that all chat long lines in a burst while none of them reads.
void chatBurst(ServerHarness& server) {
    constexpr int kMembers = 8;
    constexpr int kChats = 40;  // each member's whole burst
    std::vector<std::unique_ptr<RawSocket>> members;
    std::string room;
    for (int m = 0; m < kMembers; ++m) {
        members.push_back(session(server, std::to_string(9100 + m), kSmallReceiveBuffer));
        if (m == 0) {
            members[0]->send(
                request(2, "createRoom",
                        {{"name", "chat"}, {"owner", "game"}, {"maxUsers", kMembers}, {"properties", json::object()}})
                    .dump());
            const auto created = members[0]->answer();
            ASSERT_TRUE(created);
            room = (*created)["room"]["id"];
        }
        members[m]->send(request(3, "joinRoom", {{"room", room}}).dump());
        ASSERT_TRUE(answerTo(*members[m], 3));
    }
    const std::string text(1000, 'c');
    for (int i = 0; i < kChats; ++i)
        for (auto& member : members) member->send(request(100 + i, "chat", {{"text", text}}).dump());
    for (int m = 0; m < kMembers; ++m) {
        SCOPED_TRACE("member " + std::to_string(m));
        EXPECT_TRUE(answerTo(*members[m], 100 + kChats - 1)) << "dropped while it was reading";
    }
}

// A room of large properties whose members join and leave in a burst: every change is pushed to the
// whole lobby, whose subscribers read late.
void lobbyBurst(ServerHarness& server) {
    std::vector<std::unique_ptr<RawSocket>> subscribers;
    for (int s = 0; s < 4; ++s) {
        subscribers.push_back(session(server, std::to_string(9200 + s), kSmallReceiveBuffer));
        subscribers.back()->send(request(2, "subscribeLobby").dump());
        ASSERT_TRUE(answerTo(*subscribers.back(), 2));
    }
    auto owner = session(server, "9210");
    json properties = json::object();
    for (int p = 0; p < 8; ++p) properties["p" + std::to_string(p)] = std::string(500, 'a' + p);
    owner->send(
        request(2, "createRoom", {{"name", "chat"}, {"owner", "game"}, {"maxUsers", 4}, {"properties", properties}})
            .dump());
    const auto created = owner->answer();
    ASSERT_TRUE(created);
    const std::string room = (*created)["room"]["id"];
    auto walker = session(server, "9211");
    constexpr int kRounds = 20;
    for (int i = 0; i < kRounds; ++i) {
        walker->send(request(100 + 2 * i, "joinRoom", {{"room", room}}).dump());
        walker->send(request(101 + 2 * i, "leaveRoom", {{"room", room}}).dump());
    }
    ASSERT_TRUE(answerTo(*walker, 100 + 2 * kRounds - 1));
    for (auto& subscriber : subscribers) {
        // Still subscribed, so still linked: the answer to a new request comes after the backlog.
        subscriber->send(request(7, "getAllRooms").dump());
        EXPECT_TRUE(answerTo(*subscriber, 7)) << "a lobby subscriber was dropped";
    }
}

// More rooms than one answer of the room list can hold under the frame limit (4 KiB here; 64 KiB holds
// about 6,500): the asker gets what fits or a short error, never a frame it would have to refuse.
void oversizeAnswer(ServerHarness& server) {
    // Thirty users with twenty rooms each, so that no cap on one user's rooms stands in the way.
    constexpr int kUsers = 30;
    constexpr int kRoomsEach = 20;
    for (int u = 0; u < kUsers; ++u) {
        auto owner = session(server, std::to_string(9300 + u));
        for (int r = 0; r < kRoomsEach; ++r)
            owner->send(request(100 + r, "createRoom",
                                {{"name", "chat"}, {"owner", "game"}, {"maxUsers", 2}, {"properties", json::object()}})
                            .dump());
        ASSERT_TRUE(answerTo(*owner, 100 + kRoomsEach - 1, 4096));
    }
    auto owner = session(server, "9399");
    owner->send(request(3, "getAllRooms").dump());
    const auto rooms = answerTo(*owner, 3, 4096);
    ASSERT_TRUE(rooms);
    EXPECT_TRUE((*rooms)["result"] == 0 || (*rooms)["result"] == 7) << (*rooms)["result"];
    owner->send(request(4, "getLiveRoomInfo", {{"room", "1"}}).dump());
    EXPECT_TRUE(answerTo(*owner, 4)) << "the asker is still linked";
}

void silentConnection(ServerHarness& server) {
    RawSocket silent(server.port());
    EXPECT_FALSE(silent.receive(std::chrono::seconds(5)));
    EXPECT_TRUE(silent.closedByServer());
    EXPECT_EQ(silent.closeCode(), 1008);
    // One that connected in time is kept past the deadline.
    auto prompt = session(server, "9400");
    EXPECT_FALSE(prompt->receive(std::chrono::milliseconds(800)));
    EXPECT_FALSE(prompt->closedByServer());
}

void crowdFromOneAddress(ServerHarness& server) {
    // The normal client holds one of the four places of 127.0.0.1.
    std::vector<std::unique_ptr<RawSocket>> held;
    for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<RawSocket>(server.port()));
    EXPECT_FALSE(admitted(server.port(), "127.0.0.1"));
    EXPECT_TRUE(admitted(server.port(), "127.0.0.2")) << "another address still gets in";
}

void crowdInTotal(ServerHarness& server) {
    std::vector<std::unique_ptr<RawSocket>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(std::make_unique<RawSocket>(server.port(), "127.0.0." + std::to_string(2 + i)));
    EXPECT_FALSE(admitted(server.port(), "127.0.0.9"));
    held.pop_back();
    // The server hears of the close a moment later; until then the place is still taken.
    bool freed = false;
    for (int tries = 0; tries < 40 && !freed; ++tries) {
        freed = admitted(server.port(), "127.0.0.9");
        if (!freed) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(freed) << "a freed place is given again";
}

void largeAnonymousFrame(ServerHarness& server) {
    RawSocket anonymous(server.port());
    anonymous.send(json{{"id", 2}, {"op", "connect"}, {"user", std::string(60 * 1024, 'x')}}.dump());
    EXPECT_FALSE(anonymous.answer());
    EXPECT_TRUE(anonymous.closedByServer());
}

void anonymousFlood(ServerHarness& server) {
    RawSocket anonymous(server.port());
    for (int i = 0; i < 20; ++i) anonymous.send(request(10 + i, "getAllRooms").dump());
    int answers = 0;
    while (anonymous.answer()) ++answers;
    EXPECT_TRUE(anonymous.closedByServer());
    EXPECT_LT(answers, 20);
    // The budget ends with a connect: a few wrong frames first, then a session that is served as usual.
    RawSocket late(server.port());
    late.send("not json");
    ASSERT_TRUE(late.answer());
    late.send(connectFrame(server, "9500"));
    ASSERT_TRUE(late.answer());
    for (int i = 0; i < 20; ++i) late.send(request(10 + i, "getAllRooms").dump());
    EXPECT_TRUE(answerTo(late, 29));
}

void binaryRequest(ServerHarness& server) {
    RawSocket socket(server.port());
    socket.sendBinary(connectFrame(server, "9600"));
    EXPECT_FALSE(socket.answer());
    EXPECT_TRUE(socket.closedByServer());
    EXPECT_EQ(socket.closeCode(), 1003);
}

void shutdown(ServerHarness& server) {
    auto player = session(server, "9700");
    std::thread stopper([&] { server.stop(); });
    EXPECT_FALSE(player->receive());
    stopper.join();
    EXPECT_TRUE(player->closedByServer());
    EXPECT_EQ(player->closeCode(), 1001) << "going away";
}

TEST(RoomServerTransportAttackTest, EachAttackIsContainedAndANormalClientKeepsPlaying) {
    using Settings = roomserver::RoomServerSettings;
    const std::vector<Attack> attacks = {
        {"members chat long lines in a burst while reading late",
         [](Settings& s) { s.maxQueuedBytesPerConnection = 64 * 1024; }, chatBurst},
        {"a burst of joins and leaves pushes large rooms to a lobby reading late",
         [](Settings& s) { s.maxQueuedBytesPerConnection = 64 * 1024; }, lobbyBurst},
        {"a room list too long for one frame",
         [](Settings& s) {
             // The server refuses a frame limit that its own property and chat caps would not fit.
             s.maxFrameBytes = 4096;
             s.maxPropertyBytes = 1024;
             s.maxChatBytes = 256;
         },
         oversizeAnswer},
        {"a connection that never connects", [](Settings& s) { s.authDeadlineMillis = 300; }, silentConnection},
        {"connections from one address past its limit", [](Settings& s) { s.maxConnectionsPerAddress = 4; },
         crowdFromOneAddress},
        {"connections past the total limit", [](Settings& s) { s.maxConnections = 4; }, crowdInTotal},
        {"an anonymous frame of 60 KiB", {}, largeAnonymousFrame},
        {"an anonymous flood of small frames", {}, anonymousFlood},
        {"a request in a binary frame", {}, binaryRequest},
        {"the server stops with players linked", {}, shutdown, true},
    };
    for (const auto& attack : attacks) {
        SCOPED_TRACE(attack.what);
        TestQueue queue;
        ServerHarness server(attack.tune);
        server.start();
        // A player in the lobby and at a table, through the app's own client.
        TestClient player(queue, server, "9001");
        ASSERT_TRUE(player.connectAndWait(queue));
        player.client.subscribeLobby();
        ASSERT_TRUE(queue.waitUntil([&] { return !player.listener.lobbySubscribes.empty(); }));
        player.client.createRoom("chat", "game", 2, {});
        ASSERT_TRUE(queue.waitUntil([&] { return !player.listener.created.empty(); }));
        const std::string table = player.listener.created.back().room.id;

        attack.run(server);
        if (attack.stopsTheServer) continue;

        queue.waitUntil([] { return false; }, std::chrono::milliseconds(50));  // whatever the attack caused
        bool linked = true;
        try {
            player.client.getLiveRoomInfo(table);
        } catch (const std::logic_error&) {
            linked = false;  // the client refuses requests on a broken link
        }
        if (!linked) {
            ADD_FAILURE() << "the player's link broke";
            continue;
        }
        ASSERT_TRUE(queue.waitUntil([&] { return !player.listener.liveInfos.empty(); }));
        EXPECT_EQ(player.listener.liveInfos.back().result, 0);
        EXPECT_EQ(player.listener.connectResults.size(), 1U) << "the player had to connect again";
    }
}

}  // namespace

namespace {

// One connection of the server's transport, on a thread of its own, to a raw client that reads late.
TEST(RoomServerFairQueueTest, AnUnsentFrameIsReplacedByTheLatestOfItsKindInItsPlace) {
    namespace asio = boost::asio;
    using tcp = asio::ip::tcp;
    roomserver::RoomServerSettings settings;
    settings.tokenSecret = kSecret;
    settings.apiKey = kApiKey;
    roomserver::ManualClock clock;
    roomserver::RoomService service(settings, clock);
    asio::io_context io;
    auto work = asio::make_work_guard(io);
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    std::shared_ptr<roomserver::ServerConnection> connection;
    acceptor.async_accept([&](boost::system::error_code ec, tcp::socket socket) {
        ASSERT_FALSE(ec);
        connection = roomserver::ServerConnection::create(std::move(socket), service, settings, {});
        connection->start();
    });
    std::thread thread([&] { io.run(); });
    RawSocket client(acceptor.local_endpoint().port(), "", kSmallReceiveBuffer);

    // Three hundred versions of one room's state, 8 KB each, then an ordinary frame: once the transport
    // is open (the service knows the connection).
    constexpr int kVersions = 300;
    std::promise<void> sent;
    std::function<void()> sendAll = [&] {
        if (service.connectionCount() == 0) return asio::post(io, sendAll);
        for (int v = 0; v < kVersions; ++v)
            connection->sendLatest(
                "room 7",
                roomserver::makeFrame(
                    json{{"push", "roomPropertyChanged"}, {"version", v}, {"pad", std::string(8000, 'p')}}.dump()));
        connection->send(roomserver::makeFrame(R"({"push":"end"})"));
        sent.set_value();
    };
    asio::post(io, sendAll);
    sent.get_future().wait();

    std::vector<int> versions;
    bool ended = false;
    while (auto frame = client.receive()) {
        const auto parsed = json::parse(*frame);
        if (parsed["push"] == "end") {
            ended = true;
            break;
        }
        versions.push_back(parsed["version"]);
    }
    EXPECT_TRUE(ended) << "the connection was dropped";
    ASSERT_FALSE(versions.empty());
    EXPECT_EQ(versions.back(), kVersions - 1) << "the latest version arrives, before what was sent after it";
    EXPECT_TRUE(std::is_sorted(versions.begin(), versions.end()));
    EXPECT_LT(versions.size(), 100U) << "unsent versions were replaced, not queued";

    asio::post(io, [&] {
        connection->abort();
        acceptor.close();
        io.stop();  // the WebSocket's ping timer would hold the loop for seconds
    });
    thread.join();
}

}  // namespace
