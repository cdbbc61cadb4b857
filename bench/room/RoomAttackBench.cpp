// What a normal player measures while one hostile user, within the rate limits, pushes the real room server
// on loopback as hard as it lets it: the player's round trip (a room list) right after each burst, and what
// the burst cost the others (links lost, bytes pushed at them, rooms held). The same program against an
// older server gives the figures to compare.
#include "tests/support/RoomTestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace roomtest;
using Clock = std::chrono::steady_clock;

struct Players {
    TestQueue queue;
    // The measured player's callbacks wait in a queue of their own: its round trip is the server's, not
    // the time the benchmark takes to hand the attackers their answers.
    TestQueue bystanderQueue;
    ServerHarness server{[](roomserver::RoomServerSettings& s) { s.requestBurst = 40; }};
    std::vector<std::unique_ptr<TestClient>> clients;

    Players() { server.start(); }

    TestClient& add(const std::string& user, bool bystander = false) {
        TestQueue& q = bystander ? bystanderQueue : queue;
        clients.push_back(std::make_unique<TestClient>(q, server, user));
        clients.back()->connectAndWait(q);
        return *clients.back();
    }
    // A room list's round trip in milliseconds; negative when the player's link broke.
    double roundTrip(TestClient& c) {
        const auto before = c.listener.allRooms.size();
        const auto start = Clock::now();
        try {
            c.client.getAllRooms();
        } catch (const std::exception&) {
            return -1;
        }
        const bool answered = bystanderQueue.waitUntil(
            [&] { return c.listener.allRooms.size() > before || c.listener.connectResults.size() > 1; },
            std::chrono::seconds(5));
        if (!answered || c.listener.connectResults.size() > 1) return -1;
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    std::string create(TestClient& c, const std::string& name, int maxUsers, const roomclient::RoomProperties& p) {
        const auto before = c.listener.created.size();
        c.client.createRoom(name, "game", maxUsers, p);
        queue.waitUntil([&] { return c.listener.created.size() > before; });
        return c.listener.created.size() > before && c.listener.created.back().result == 0
                   ? c.listener.created.back().room.id
                   : "";
    }
    int lost(std::size_t from, std::size_t to) const {
        int count = 0;
        for (std::size_t i = from; i < to; ++i) count += clients[i]->listener.connectResults.size() > 1;
        return count;
    }
    void settle() {
        queue.waitUntil([] { return false; }, std::chrono::milliseconds(200));
        bystanderQueue.waitUntil([] { return false; }, std::chrono::milliseconds(50));
    }
};

// `count` properties of `length` characters; control characters go out six times as long.
roomclient::RoomProperties bulky(int count, std::size_t length, char fill) {
    roomclient::RoomProperties p;
    for (int i = 0; i < count; ++i) p["K" + std::to_string(i)] = std::string(length, fill);
    return p;
}

// The client refuses requests once its link broke: that member is counted as lost at the end.
void chat(TestClient& member, const std::string& text) {
    try {
        member.client.sendChat(text);
    } catch (const std::exception&) {
    }
}

// Twenty lobby watchers; the attacker makes a room with as many properties as the server takes, then sends its
// whole request burst as joins and leaves of it.
void BM_RoundTripDuringLobbyBurst(benchmark::State& state) {
    Players players;
    for (int i = 0; i < 20; ++i) {
        TestClient& w = players.add(std::to_string(7100 + i));
        w.client.joinLobby();
        w.client.subscribeLobby();
    }
    TestClient& bystander = players.add("7900", true);
    int burst = 0;
    for (auto _ : state) {
        TestClient& attacker = players.add(std::to_string(6000 + burst++));
        std::string room = players.create(attacker, "lounge", 4, bulky(32, 300, '\x01'));
        if (room.empty()) room = players.create(attacker, "lounge", 4, bulky(7, 1000, 'p'));
        for (int i = 0; i < 18; ++i) {
            attacker.client.joinRoom(room);
            attacker.client.leaveRoom(room);
        }
        state.SetIterationTime(std::max(0.0, players.roundTrip(bystander)) / 1000.0);
        players.settle();
        players.server.clock().advanceSeconds(3);
    }
    state.counters["watchers_lost"] = players.lost(0, 20);
}
BENCHMARK(BM_RoundTripDuringLobbyBurst)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Eight members chat as long and as fast as the server takes; the round trip is a ninth member's.
void BM_RoundTripDuringChatBurst(benchmark::State& state) {
    Players players;
    TestClient& host = players.add("6100");
    const std::string room = players.create(host, "lounge", 16, {});
    std::vector<TestClient*> members;
    for (int i = 0; i < 12; ++i) {
        TestClient& m = players.add(std::to_string(7200 + i), i == 11);
        m.client.joinRoom(room);
        members.push_back(&m);
    }
    players.queue.waitUntil([&] {
        return std::all_of(members.begin(), members.end() - 1,
                           [](TestClient* m) { return !m->listener.joined.empty(); });
    });
    players.bystanderQueue.waitUntil([&] { return !members.back()->listener.joined.empty(); });
    TestClient& bystander = *members.back();
    std::size_t accepted = 0;
    for (auto _ : state) {
        const std::size_t answered = members[0]->listener.chatResults.size();
        chat(*members[0], std::string(8000, 'c'));
        players.queue.waitUntil([&] { return members[0]->listener.chatResults.size() > answered; });
        const bool longTaken =
            members[0]->listener.chatResults.size() > answered && members[0]->listener.chatResults.back() == 0;
        for (std::size_t m = 0; m < 8; ++m)
            for (int i = 0; i < 36; ++i) chat(*members[m], std::string(longTaken ? 8000 : 1000, 'c'));
        state.SetIterationTime(std::max(0.0, players.roundTrip(bystander)) / 1000.0);
        players.settle();
        players.server.clock().advanceSeconds(10);
    }
    for (std::size_t m = 0; m < 8; ++m)
        accepted += static_cast<std::size_t>(
            std::count(members[m]->listener.chatResults.begin(), members[m]->listener.chatResults.end(), 0));
    std::size_t bytes = 0;
    for (const auto& chat : bystander.listener.chats) bytes += chat.text.size();
    state.counters["chats_accepted_per_burst"] =
        static_cast<double>(accepted) / static_cast<double>(state.iterations());
    state.counters["chat_bytes_per_listener_per_burst"] =
        static_cast<double>(bytes) / static_cast<double>(state.iterations());
    state.counters["members_lost"] = players.lost(1, players.clients.size());
}
BENCHMARK(BM_RoundTripDuringChatBurst)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// A hundred accounts each send one request burst of room creations; then a latecomer lists the rooms.
void BM_RoundTripAfterRoomHoarding(benchmark::State& state) {
    Players players;
    std::size_t held = 0;
    for (int u = 0; u < 100; ++u) {
        TestClient& hoarder = players.add(std::to_string(8000 + u));
        for (int i = 0; i < 39; ++i) hoarder.client.createRoom("lounge", "game", 2, {});
        players.queue.waitUntil([&] { return hoarder.listener.created.size() == 39; });
        held += static_cast<std::size_t>(std::count_if(hoarder.listener.created.begin(), hoarder.listener.created.end(),
                                                       [](const auto& e) { return e.result == 0; }));
    }
    TestClient& latecomer = players.add("7400", true);
    for (auto _ : state) state.SetIterationTime(std::max(0.0, players.roundTrip(latecomer)) / 1000.0);
    state.counters["rooms_held_by_100_accounts"] = static_cast<double>(held);
}
BENCHMARK(BM_RoundTripAfterRoomHoarding)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
