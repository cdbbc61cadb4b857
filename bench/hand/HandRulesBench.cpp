// The hand's rules on a 14-card hand in 4 groups: GroupValidation per group and over the whole hand,
// and the holder's whole CalculatePoint on a real hand row in a headless engine. Heap allocations are
// counted per call to show that the rules allocate nothing (the verdict is returned by value).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "hand/Card.h"
#include "hand/CardHolderScript.h"
#include "hand/GameRules.h"
#include "hand/HandLayout.h"
#include "hand/HandLineParser.h"
#include "link/GameController.h"
#include "link/TurnManager.h"

namespace {
// The benchmarks read this before and after a loop and divide the difference by the calls made, so
// it is never reset. Relaxed order is enough because the number guards no other data. The default
// operator new[] forwards to the operator new below, so array allocations are counted too.
std::atomic<long> g_allocations{0};
}  // namespace

// The counting allocator pairs malloc with free on purpose; GCC cannot see that across the inlined
// replacements and would warn at every delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for exhausted memory and throw. Asking for
    // one byte gives a zero-size request the non-null pointer that operator new must return.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Groups of 3, 4, 4 and 3 cards, 14 in all. Their order is what the group argument 0 to 3 of the
// first benchmark selects.
constexpr const char* kHand = "QH KH AH | 4C 5C 7S* 6C | 7S 7H 7D 7C | 2D 9D 5S";

struct Hand {
    // A deque, because groups keeps pointers into it: adding at the end of a deque leaves earlier
    // elements in place, while a growing vector would move them and leave the pointers dangling. A
    // copied Hand would still point at the cards of the one it was copied from.
    std::deque<Pellora::Card> cards;
    std::vector<std::vector<Pellora::Card*>> groups;

    Hand() {
        for (const auto& group : HandLineParser::parse(kHand).groups) {
            auto& members = groups.emplace_back();
            for (const CardSet& record : group) {
                auto& card = cards.emplace_back();
                card.assignCard(record.index, record.ID, record.rank, record.suit, record.joker);
                members.push_back(&card);
            }
        }
    }
};

void BM_GroupValidation_EachGroup(benchmark::State& state) {
    Hand hand;
    const auto& group = hand.groups.at(static_cast<std::size_t>(state.range(0)));
    // Taken after the hand is built, so the allocations of parsing and of the containers stay out
    // of the count.
    const long before = g_allocations.load();
    for (auto _ : state) {
        Pellora::CardSuit verdict = Pellora::GameRules::GroupValidation(group);
        benchmark::DoNotOptimize(verdict);
    }
    state.counters["allocs/call"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                       static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GroupValidation_EachGroup)->DenseRange(0, 3)->ArgNames({"group"});

void BM_GroupValidation_WholeHand(benchmark::State& state) {
    Hand hand;
    const long before = g_allocations.load();
    for (auto _ : state) {
        for (const auto& group : hand.groups) {
            Pellora::CardSuit verdict = Pellora::GameRules::GroupValidation(group);
            benchmark::DoNotOptimize(verdict);
        }
    }
    const auto calls = static_cast<double>(state.iterations() * static_cast<long>(hand.groups.size()));
    state.SetItemsProcessed(static_cast<long>(calls));
    // A rate that is then inverted gives time per call, in seconds. With 1000 iterations over 4
    // groups, calls is 4000; if they took 0.0002 s, the rate is 20 million per second and the
    // counter 50 ns.
    state.counters["ns/call"] = benchmark::Counter(calls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/call"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) / calls);
}
BENCHMARK(BM_GroupValidation_WholeHand);

class QuietLog : public engine::Log {
protected:
    void writeLine(const std::string&) override {}
};

void BM_CalculatePoint(benchmark::State& state) {
    engine::Engine engine;
    engine.setLog(std::make_unique<QuietLog>());
    engine::Node& root = engine.createRoot("Bench");
    // The component has to be added before getInstance() is used below to set the state.
    root.addChild("Turn").addComponent<Pellora::TurnManager>();
    Pellora::CardHolderScript& holder = Pellora::HandLayout::build(root);
    Pellora::TurnManager::getInstance()->gameState = 3;
    const auto groups = HandLineParser::parse(kHand).groups;
    int id = 1;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // An empty record goes in between two groups, not before the first, so four groups take
        // three of them.
        if (g > 0) Pellora::GameController::addCardInHand(CardSet(), false);
        for (CardSet card : groups[g]) {
            // Numbers the cards 1 to 14 across the groups in place of the parsed IDs. The loop
            // takes each card by value because the parsed groups are const.
            card.ID = id++;
            Pellora::GameController::addCardInHand(card, false);
        }
    }
    // One frame runs before the count starts, so what it does is charged to neither the time nor
    // the allocations.
    engine.frame(0.02);
    // Written just by the callback below, which holds it by reference, so it must be declared
    // before the subscription. A "points" counter still at -1 means the callback delivered no
    // other value.
    std::int32_t shown = -1;
    auto points = Pellora::CardHolderScript::onUpdateGamePoint.subscribe([&](std::int32_t p) { shown = p; });
    const long before = g_allocations.load();
    for (auto _ : state) {
        holder.CalculatePoint();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["allocs/call"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                       static_cast<double>(state.iterations()));
    state.counters["points"] = shown;
    state.counters["cards"] = holder.shownCardCount();
}
BENCHMARK(BM_CalculatePoint);

}  // namespace
