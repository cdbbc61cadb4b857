// What one hostile user, within the rate limits, tries against the real room server on loopback, and what
// the other players must keep meanwhile: their links, their answers, their tables.
#include "tests/room/RawSocket.h"
#include "tests/support/RoomTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace roomtest;
using nlohmann::json;
namespace Code = roomclient::ResultCode;

namespace {

const roomclient::RoomProperties kTable = {{"GameType", "1"},
                                           {"Verient", "1"},
                                           {"VerientType", "0"},
                                           {"Table", "2"},
                                           {"GameMode", "1"},
                                           {"Price", "0.5"},
                                           {"DOMAIN", "http://127.0.0.1/api/index.php"}};

json tableJson() {
    json properties = json::object();
    for (const auto& [key, value] : kTable) properties[key] = value;
    return properties;
}

// `count` properties of `length` characters each. A control character goes out as six bytes: 32 values of
// 300 of them are a 58 KB request that makes every push about the room as large.
json bulkyProperties(int count, std::size_t length, char fill) {
    json properties = json::object();
    for (int i = 0; i < count; ++i) properties["K" + std::to_string(i)] = std::string(length, fill);
    return properties;
}

class Attacker {
public:
    Attacker(const ServerHarness& server, const std::string& user) : socket_(server.port()) {
        socket_.send(
            json{{"id", 1}, {"op", "connect"}, {"user", user}, {"auth", server.token(user)}, {"appKey", kApiKey}}
                .dump());
        const auto answer = socket_.answer();
        EXPECT_TRUE(answer && (*answer)["result"] == 0) << (answer ? answer->dump() : "no answer");
    }

    json ask(json request) {
        request["id"] = ++id_;
        socket_.send(request.dump());
        const auto answer = socket_.answer();
        return answer ? *answer : json{{"result", -1}};
    }
    // Sends without waiting: a burst the server reads back to back.
    void fire(json request) {
        request["id"] = ++id_;
        socket_.send(request.dump());
    }
    json create(const std::string& name, int maxUsers, const json& properties, const std::string& owner = "game") {
        return ask({{"op", "createRoom"},
                    {"name", name},
                    {"owner", owner},
                    {"maxUsers", maxUsers},
                    {"properties", properties}});
    }
    // The answers to the last `count` fired requests, by result.
    std::vector<int> results(int count) {
        std::vector<int> out;
        for (int i = 0; i < count; ++i) {
            const auto answer = socket_.answer();
            if (!answer) break;
            out.push_back((*answer)["result"].get<int>());
        }
        return out;
    }

private:
    RawSocket socket_;
    int id_ = 1;
};

// Public: the attacks in the table below play the hostile user through it.
class RoomServiceAttackTest : public ::testing::Test {
public:
    RoomServiceAttackTest()
        : server([](roomserver::RoomServerSettings& s) {
              // Small enough that two accounts could fill it before.
              s.maxRooms = 50;
          }) {}

    void SetUp() override { server.start(); }

    TestClient& player(const std::string& user) {
        players.push_back(std::make_unique<TestClient>(queue, server, user));
        EXPECT_TRUE(players.back()->connectAndWait(queue));
        return *players.back();
    }

    // App clients that watch the lobby, as the room list does.
    void watchLobby(int count) {
        for (int i = 0; i < count; ++i) {
            TestClient& c = player(std::to_string(7100 + i));
            c.client.joinLobby();
            c.client.subscribeLobby();
            ASSERT_TRUE(queue.waitUntil([&] { return !c.listener.lobbySubscribes.empty(); }));
        }
    }

    roomclient::RoomEvent join(TestClient& c, const std::string& id) {
        const auto before = c.listener.joined.size();
        c.client.joinRoom(id);
        EXPECT_TRUE(queue.waitUntil([&] { return c.listener.joined.size() > before; }));
        return c.listener.joined.size() > before ? c.listener.joined.back() : roomclient::RoomEvent{};
    }

    // Every player still has its link (no second connect result) and is answered a room list.
    void expectEveryPlayerServed() {
        std::vector<std::string> lost;
        for (auto& c : players) {
            const auto before = c->listener.allRooms.size();
            try {
                c->client.getAllRooms();
            } catch (const std::exception&) {  // the client refuses requests on a broken link
            }
            const bool answered =
                queue.waitUntil(
                    [&] { return c->listener.allRooms.size() > before || c->listener.connectResults.size() > 1; },
                    std::chrono::seconds(5)) &&
                c->listener.allRooms.size() > before && c->listener.allRooms.back().result == Code::Success;
            if (!answered || c->listener.connectResults != std::vector<int>{Code::Success}) lost.push_back(c->userId);
        }
        EXPECT_TRUE(lost.empty()) << lost.size() << " of " << players.size() << " players lost their link, the first "
                                  << lost.front();
    }

    TestQueue queue;
    ServerHarness server;
    std::vector<std::unique_ptr<TestClient>> players;
};

struct Attack {
    const char* what;
    std::function<void(RoomServiceAttackTest&)> run;
};
void PrintTo(const Attack& attack, std::ostream* out) { *out << attack.what; }

class RoomServiceAttacks : public RoomServiceAttackTest, public ::testing::WithParamInterface<Attack> {};

// Burst of 40 joins and leaves (the whole request burst) in a room with as many properties as the server
// takes: each one a property push to every lobby watcher.
void lobbyBurst(RoomServiceAttackTest& t) {
    t.watchLobby(20);
    Attacker attacker(t.server, "6001");
    json made = attacker.create("lounge", 4, bulkyProperties(32, 300, '\x01'));
    if (made["result"] != 0) made = attacker.create("lounge", 4, bulkyProperties(7, 1000, 'p'));
    ASSERT_EQ(made["result"], 0) << made.dump();
    const std::string room = made["room"]["id"];
    for (int i = 0; i < 19; ++i) {
        attacker.fire({{"op", "joinRoom"}, {"room", room}});
        attacker.fire({{"op", "leaveRoom"}, {"room", room}});
    }
    attacker.results(38);
}

// Eight members chat as long and as fast as the server takes; four other members sit in the room.
void chatBurst(RoomServiceAttackTest& t) {
    Attacker host(t.server, "6100");
    const std::string room = host.create("lounge", 16, json::object())["room"]["id"];
    for (int i = 0; i < 4; ++i) ASSERT_EQ(t.join(t.player(std::to_string(7200 + i)), room).result, Code::Success);
    std::vector<std::unique_ptr<Attacker>> members;
    for (int i = 0; i < 8; ++i) {
        members.push_back(std::make_unique<Attacker>(t.server, std::to_string(6101 + i)));
        ASSERT_EQ(members.back()->ask({{"op", "joinRoom"}, {"room", room}})["result"], 0);
    }
    std::vector<int> limited;
    for (auto& member : members) {
        // The longest text the server takes: 8 KB, or the longest it says it takes.
        const bool longTaken = member->ask({{"op", "chat"}, {"text", std::string(8000, 'c')}})["result"] == 0;
        const std::string text(longTaken ? 8000 : 1000, 'c');
        for (int i = 0; i < 36; ++i) member->fire({{"op", "chat"}, {"text", text}});
    }
    for (auto& member : members) {
        const auto results = member->results(36);
        limited.push_back(static_cast<int>(std::count(results.begin(), results.end(), Code::RateLimited)));
    }
    // Each member's share ran out: the budget, not the listeners' queues, took the strain.
    for (int count : limited) EXPECT_GT(count, 0);
}

// A creation request just under the frame limit, of properties that stay as large on the wire: the room's
// description, with its id, owner and seat count added, no longer fits one frame.
void oversizedRoom(RoomServiceAttackTest& t) {
    Attacker attacker(t.server, "6200");
    json properties = bulkyProperties(31, 350, '\x01');
    const auto requestSize = [&] {
        return json{{"id", 3},         {"op", "createRoom"}, {"name", "lounge"},
                    {"owner", "game"}, {"maxUsers", 4},      {"properties", properties}}
            .dump()
            .size();
    };
    properties["K31"] = "";
    properties["K31"] = std::string(std::min<std::size_t>(1000, 65'530 - requestSize()), 'p');
    const json made = attacker.create("lounge", 4, properties);
    TestClient& browser = t.player("7300");
    browser.client.getAllRooms();
    ASSERT_TRUE(t.queue.waitUntil([&] { return !browser.listener.allRooms.empty(); }));
    for (const auto& id : browser.listener.allRooms.back().roomIds) browser.client.getLiveRoomInfo(id);
    const auto wanted = browser.listener.allRooms.back().roomIds.size();
    ASSERT_TRUE(t.queue.waitUntil([&] { return browser.listener.liveInfos.size() == wanted; }));
    EXPECT_NE(made["result"], 0) << "a room the server cannot describe in one frame was made";
}

// Two accounts create rooms as fast as their requests allow, until the server refuses them.
void roomHoarding(RoomServiceAttackTest& t) {
    for (const char* user : {"6300", "6301"}) {
        Attacker attacker(t.server, user);
        for (int i = 0; i < 25; ++i)
            attacker.fire({{"op", "createRoom"},
                           {"name", "lounge"},
                           {"owner", user},
                           {"maxUsers", 2},
                           {"properties", json::object()}});
        attacker.results(25);
    }
    // Someone else can still open a table.
    TestClient& latecomer = t.player("7400");
    latecomer.client.createRoom("rummy", "game", 2, kTable);
    ASSERT_TRUE(t.queue.waitUntil([&] { return !latecomer.listener.created.empty(); }));
    EXPECT_EQ(latecomer.listener.created.back().result, Code::Success);
}

// A player's own room (no game logic) with a table's properties and the owner "game", to catch searches.
void decoyTable(RoomServiceAttackTest& t) {
    Attacker attacker(t.server, "6400");
    const json made = attacker.create("lounge", 2, tableJson(), "game");
    ASSERT_EQ(made["result"], 0);
    EXPECT_EQ(made["room"]["owner"], "6400");
    TestClient& victim = t.player("7500");
    const auto before = victim.listener.joined.size();
    victim.client.joinRoomWithProperties(kTable);
    ASSERT_TRUE(t.queue.waitUntil([&] { return victim.listener.joined.size() > before; }));
    EXPECT_NE(victim.listener.joined.back().room.id, made["room"]["id"].get<std::string>());
    EXPECT_EQ(victim.listener.joined.back().result, Code::NotFound);
}

// Tables whose stake is no number: every player would be told a null price.
void strangeStakes(RoomServiceAttackTest& t) {
    Attacker attacker(t.server, "6500");
    for (const char* price : {"inf", "nan", "-1", "1e3", "0x10", ""}) {
        json properties = tableJson();
        properties["Price"] = price;
        EXPECT_EQ(attacker.create("rummy", 2, properties)["result"], Code::BadRequest) << price;
    }
}

TEST_P(RoomServiceAttacks, OtherPlayersKeepTheirLinksAndAnswers) {
    GetParam().run(*this);
    if (HasFatalFailure()) return;
    TestClient& bystander = player("7900");
    (void)bystander;
    expectEveryPlayerServed();
}

INSTANTIATE_TEST_SUITE_P(Hostile, RoomServiceAttacks,
                         ::testing::Values(Attack{"LobbyPushBurst", lobbyBurst}, Attack{"ChatAtTheLimit", chatBurst},
                                           Attack{"RoomLargerThanAFrame", oversizedRoom},
                                           Attack{"RoomHoarding", roomHoarding}, Attack{"DecoyTable", decoyTable},
                                           Attack{"StakeNotANumber", strangeStakes}),
                         [](const ::testing::TestParamInfo<Attack>& param) { return std::string(param.param.what); });

}  // namespace
