// Cost of the room service's hot paths on the server thread, without sockets.
#include "server/auth/SessionToken.h"
#include "server/room/ProtocolFrames.h"
#include "server/room/RoomService.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace {

using namespace roomserver;

// Goes both into the service's settings and into the tokens the fixture issues; the two must agree
// for the connects to be accepted.
const std::string kSecret = "bench-secret-0123456789";

// Stands in for a socket: it adds up the bytes sent and keeps the newest frame, so a benchmark can
// read the service's answer. An answer must be read before the next frame to the same peer
// replaces it.
class CountingPeer : public Peer {
public:
    void send(Frame frame) override {
        // The size is read before the move, which leaves the parameter without its frame.
        bytes += frame->size();
        last = std::move(frame);
    }
    void close() override {}
    std::size_t bytes = 0;
    Frame last;
};

struct Fixture {
    explicit Fixture(int users) {
        RoomServerSettings settings;
        settings.tokenSecret = kSecret;
        settings.apiKey = "bench-key";
        settings.requestBurst = 1e12;
        settings.requestsPerSecond = 1e12;
        settings.maxRooms = 1'000'000;
        settings.maxRoomsPerUser = 1'000'000;
        settings.chatBytesPerSecond = 1e12;  // the relay itself, not the refusal of a chat over budget
        settings.chatBurstBytes = 1e12;
        settings.benchRooms = true;  // "load" rooms: game logic that costs nothing until it is ticked
        service = std::make_unique<RoomService>(settings, clock, RoomService::defaultLogicFactory(settings, clock));
        for (int i = 0; i < users; ++i) {
            peers.push_back(std::make_unique<CountingPeer>());
            service->onOpen(peers.back().get());
            const std::string user = std::to_string(1000 + i);
            request(i, nlohmann::json{{"id", 1},
                                      {"op", "connect"},
                                      {"user", user},
                                      {"auth", SessionToken::issue(user, clock.nowSeconds() + 3600, kSecret)},
                                      {"appKey", "bench-key"}});
        }
    }

    void request(int peer, const nlohmann::json& body) { service->onFrame(peers[peer].get(), body.dump()); }

    std::string createRoom(int peer, const std::string& name, int maxUsers, const nlohmann::json& properties) {
        request(peer, nlohmann::json{{"id", 2},
                                     {"op", "createRoom"},
                                     {"name", name},
                                     {"owner", "game"},
                                     {"maxUsers", maxUsers},
                                     {"properties", properties}});
        // Relies on the answer being the last frame the peer got by the time onFrame returns. An
        // answer without a room id makes the conversion to a string throw, which stops a benchmark
        // whose set-up failed.
        return nlohmann::json::parse(*peers[peer]->last)["room"]["id"];
    }

    // Declared before the service that is built with it, so it is constructed first and destroyed
    // last.
    ManualClock clock;
    std::unique_ptr<RoomService> service;
    std::vector<std::unique_ptr<CountingPeer>> peers;
};

// One member's chat relayed to a six-seat room: parse, checks, one frame built, six sends.
void BM_ChatRelayToSixMembers(benchmark::State& state) {
    Fixture f(6);
    const std::string id = f.createRoom(0, "chat", 6, nlohmann::json::object());
    // The creator joins like the others, so peer 0 is a member when it sends the chat.
    for (int i = 0; i < 6; ++i) f.request(i, {{"id", 3}, {"op", "joinRoom"}, {"room", id}});
    // Serialised before the loop, so the time covers the service's handling and not the making of
    // the request.
    const std::string frame =
        nlohmann::json{
            {"id", 4}, {"op", "chat"}, {"text", R"({"TAG":"MY_CARD","PLAYER":"1000","INDEX":"14","VALUE":"40"})"}}
            .dump();
    for (auto _ : state) f.service->onFrame(f.peers[0].get(), frame);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChatRelayToSixMembers);

// A table message to six members, serialised once and shared...
void BM_BroadcastSerialisedOnce(benchmark::State& state) {
    std::vector<CountingPeer> peers(6);
    const nlohmann::json message{
        {"TAG", "TIME"}, {"PLAYER", "1000"}, {"VALUE", 17}, {"TIMER_TYPE", true}, {"TURN_ID", "5"}};
    for (auto _ : state) {
        // The dump is inside the loop on purpose: one serialisation per broadcast is the cost
        // being compared. Each send then gets a copy of the Frame handle to the same text.
        const Frame frame = ProtocolFrames::chat("1234567", "game", message.dump());
        for (auto& p : peers) p.send(frame);
    }
}
BENCHMARK(BM_BroadcastSerialisedOnce);

// ...against building it for each member.
void BM_BroadcastSerialisedPerMember(benchmark::State& state) {
    std::vector<CountingPeer> peers(6);
    const nlohmann::json message{
        {"TAG", "TIME"}, {"PLAYER", "1000"}, {"VALUE", 17}, {"TIMER_TYPE", true}, {"TURN_ID", "5"}};
    // Six dumps and six frames per iteration, where the benchmark above makes one of each.
    for (auto _ : state)
        for (auto& p : peers) p.send(ProtocolFrames::chat("1234567", "game", message.dump()));
}
BENCHMARK(BM_BroadcastSerialisedPerMember);

// Join with properties among N tables of which one matches: the cost of the lobby's table search, which
// should not grow with the number of rooms.
void BM_JoinWithProperties(benchmark::State& state) {
    Fixture f(2);
    const auto rooms = static_cast<int>(state.range(0));
    for (int i = 0; i < rooms; ++i)
        f.createRoom(0, "load", 6, {{"GameType", "1"}, {"Verient", "1"}, {"Price", std::to_string(i)}});
    const std::string join =
        nlohmann::json{{"id", 5},
                       {"op", "joinRoomWithProperties"},
                       {"properties", {{"GameType", "1"}, {"Verient", "1"}, {"Price", std::to_string(rooms / 2)}}}}
            .dump();
    const std::string leave = R"({"id":6,"op":"leaveRoom","room":")";
    for (auto _ : state) {
        f.service->onFrame(f.peers[1].get(), join);
        const std::string id = nlohmann::json::parse(*f.peers[1]->last)["room"]["id"];
        state.PauseTiming();
        f.service->onFrame(f.peers[1].get(), leave + id + "\"}");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_JoinWithProperties)->Arg(10)->Arg(2000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// A frame that is not JSON: the cost a garbage flood puts on the server thread per frame.
void BM_UnreadableFrame(benchmark::State& state) {
    Fixture f(1);
    // JSON wants a quoted key or a closing brace after the first brace, so the text is already
    // invalid at its second character.
    const std::string garbage(200, '{');
    for (auto _ : state) f.service->onFrame(f.peers[0].get(), garbage);
}
BENCHMARK(BM_UnreadableFrame);

}  // namespace
