// The whole table screen (the real GameScene with the hand, headless as the tests run it) under the load
// a player's device sees: the burst a reconnect delivers in one frame, and turn after turn in the steady
// state of a deal, with every allocation of the binary counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "bench/table/AllocationCounter.h"
#include "bench/table/TableRig.h"
#include "engine/Node.h"
#include "hand/Card.h"
#include "hand/CardHolderScript.h"
#include "link/GameController.h"
#include "table/GameScene.h"

using json = nlohmann::json;

namespace {

using Clock = std::chrono::steady_clock;

void reportMillis(benchmark::State& state, std::vector<double> millis) {
    if (millis.empty()) return;
    std::sort(millis.begin(), millis.end());
    const auto at = [&](double q) {
        return millis[std::min(millis.size() - 1, static_cast<std::size_t>(q * static_cast<double>(millis.size())))];
    };
    state.counters["mean_ms"] = std::accumulate(millis.begin(), millis.end(), 0.0) / static_cast<double>(millis.size());
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = millis.back();
}

// A reconnect's backlog, queued as the room client queues what the socket brought, handled in the next
// frame: timed from the first message to the end of that frame.
void BM_ResumeBurst(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TableRig rig;
    rig.seatAndDeal();
    const std::vector<std::string> burst = TableRig::resumeBurst(count);
    std::vector<double> millis;
    int held = 0;
    for (auto _ : state) {
        for (const std::string& text : burst)
            rig.h.engine().mainThread().post([&text] { Pellora::GameController::chatRecived("server", text); });
        const auto start = Clock::now();
        rig.h.frame();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        millis.push_back(elapsed * 1000);
        held = rig.heldCards();
        // The hand's sort and the seats' clocks settle before the next reconnect.
        rig.h.advance(1.5);
    }
    reportMillis(state, std::move(millis));
    state.counters["messages"] = count;
    state.counters["held_cards"] = held;
}

// One round of a two-handed turn cycle, as texts made before anything is counted.
struct TurnTexts {
    std::vector<std::string> myStart;  // the keep-alive, TURN and the clock's first ticks
    std::string myDraw;
    std::string myDiscard;
    std::vector<std::string> theirs;  // turn, ticks, draw, discard, discard list, open card
};

std::vector<TurnTexts> turnCycle(int turns) {
    std::vector<TurnTexts> cycle;
    const std::string me = TableRig::kMe;
    const std::string ravi = TableRig::opponent(0);
    json raviDiscards = json::array();
    for (int k = 0; k < turns; ++k) {
        TurnTexts t;
        // The game logic's keep-alive, without which the table shows its connection error after 12 s.
        t.myStart.push_back(json{{"TAG", "CONNECTION"}}.dump());
        const std::string turnId = "t" + std::to_string(k);
        t.myStart.push_back(json{{"TAG", "TURN"}, {"PLAYER", me}, {"DISPLAY_NAME", "Asha"}, {"TIME", "30"}}.dump());
        for (int tick = 30; tick > 27; --tick)
            t.myStart.push_back(json{
                {"TAG", "TIME"},
                {"PLAYER", me},
                {"VALUE", std::to_string(tick)},
                {"TIMER_TYPE", "true"},
                {"TURN_ID", turnId}}.dump());
        const int face = 3 + (k % 8) * 6;
        const int cardId = 100 + k;
        t.myDraw = TableRig::withCard({{"TAG", "YOUR_NEW_CARD"}, {"PLAYER", me}}, face, cardId).dump();
        t.myDiscard = json{{"TAG", "MY_CARD"}, {"PLAYER", me}, {"INDEX", std::to_string(face)}, {"VALUE", "0"}}.dump();
        const int theirFace = 4 + (k % 8) * 6;
        const int theirId = 300 + k;
        t.theirs.push_back(json{{"TAG", "TURN"}, {"PLAYER", ravi}, {"DISPLAY_NAME", "Ravi"}, {"TIME", "30"}}.dump());
        for (int tick = 30; tick > 27; --tick)
            t.theirs.push_back(json{
                {"TAG", "TIME"},
                {"PLAYER", ravi},
                {"VALUE", std::to_string(tick)},
                {"TIMER_TYPE", "true"},
                {"TURN_ID",
                 turnId + "r"}}.dump());
        t.theirs.push_back(TableRig::withCard({{"TAG", "YOUR_NEW_CARD"}, {"PLAYER", ravi}}, theirFace, theirId).dump());
        t.theirs.push_back(
            json{{"TAG", "MY_CARD"}, {"PLAYER", ravi}, {"INDEX", std::to_string(theirFace)}, {"VALUE", "0"}}.dump());
        if (raviDiscards.size() >= 8) raviDiscards.erase(raviDiscards.begin());
        raviDiscards.push_back(json::array({std::to_string(theirFace), "1"}));
        t.theirs.push_back(json{{"TAG", "PLAYER_DISCARD"}, {"PLAYER_ID", ravi}, {"CARDS", raviDiscards}}.dump());
        t.theirs.push_back(TableRig::withCard({{"TAG", "OPEN_CARD"}}, theirFace, theirId).dump());
        cycle.push_back(std::move(t));
    }
    return cycle;
}

// Taps a node where the player would, without building its path.
void tapNode(TableRig& rig, const engine::Node& node) { rig.h.tapAt(node.worldRect().center()); }

// My turn (clock, a closed-deck draw whose card lands 0.4 s later, the drawn card discarded through the
// Discard button, the server's "MY_CARD"), then the opponent's turn. Returns false if the hand went wrong.
bool playTurn(TableRig& rig, const TurnTexts& t) {
    for (const std::string& text : t.myStart) {
        rig.h.chat(text);
        rig.h.frame();
    }
    rig.h.chat(t.myDraw);
    rig.h.advance(0.45);
    Pellora::CardHolderScript& holder = rig.holder();
    if (rig.heldCards() != 14 || !holder.lastCard) return false;
    tapNode(rig, holder.lastCard->node());
    if (!rig.scene->Discard || !rig.scene->Discard->activeInHierarchy()) return false;
    tapNode(rig, *rig.scene->Discard);
    rig.h.chat(t.myDiscard);
    rig.h.advance(0.5);
    for (const std::string& text : t.theirs) {
        rig.h.chat(text);
        rig.h.frame();
    }
    rig.h.advance(1.0);
    return rig.heldCards() == 13;
}

// Allocations of a turn in the steady state, after warm-up turns have filled every pool and cache.
// Four cards move per round (my draw and discard, the opponent's draw and discard).
void BM_TurnAllocations(benchmark::State& state) {
    constexpr int kCycle = 8;
    constexpr double kCardsPerTurn = 4;
    TableRig rig;
    rig.seatAndDeal();
    const std::vector<TurnTexts> cycle = turnCycle(kCycle);
    for (int warm = 0; warm < 2 * kCycle; ++warm)
        if (!playTurn(rig, cycle[static_cast<std::size_t>(warm % kCycle)])) {
            state.SkipWithError("the warm-up turn did not play out");
            return;
        }
    std::uint64_t allocations = 0;
    std::int64_t turns = 0;
    for (auto _ : state) {
        const TurnTexts& t = cycle[static_cast<std::size_t>(turns % kCycle)];
        AllocationCounter::trace(true);
        const std::uint64_t before = AllocationCounter::count();
        const bool played = playTurn(rig, t);
        allocations += AllocationCounter::count() - before;
        AllocationCounter::trace(false);
        ++turns;
        if (!played) {
            state.SkipWithError("a turn did not play out");
            break;
        }
    }
    if (turns == 0) return;
    state.counters["allocs_per_turn"] = static_cast<double>(allocations) / static_cast<double>(turns);
    state.counters["allocs_per_card"] = static_cast<double>(allocations) / static_cast<double>(turns) / kCardsPerTurn;
    state.counters["sent_per_turn"] =
        static_cast<double>(rig.h.room().sent.size()) / static_cast<double>(turns + 2 * kCycle);
}

// The frames of a deal in which nothing happens: what every frame costs in allocations on its own.
void BM_IdleFrameAllocations(benchmark::State& state) {
    TableRig rig;
    rig.seatAndDeal();
    rig.h.advance(2.0);
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        AllocationCounter::trace(frames == 0);
        const std::uint64_t before = AllocationCounter::count();
        rig.h.frame();
        allocations += AllocationCounter::count() - before;
        AllocationCounter::trace(false);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}

}  // namespace

BENCHMARK(BM_ResumeBurst)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_TurnAllocations)->Unit(benchmark::kMillisecond)->Iterations(64);
BENCHMARK(BM_IdleFrameAllocations)->Unit(benchmark::kMicrosecond);
