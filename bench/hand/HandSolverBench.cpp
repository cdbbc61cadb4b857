// The hand solver and the bots' discard on random hands dealt from two decks, with 0 to 4 jokers (a
// wild rank and the two printed jokers). Each call is timed on its own so the report shows the tail,
// not only the mean: mean_us, p50_us, p99_us and max_us per call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "hand/BotStrategy.h"
#include "hand/HandSolver.h"
#include "link/FaceCode.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Deal {
    std::vector<std::int32_t> faces;
    std::int32_t wild = 1;
};

bool isJoker(std::int32_t face, std::int32_t wild) {
    return face == FaceCode::kPrintedJoker || FaceCode::rankOf(face) == wild;
}

// A fixed set of hands so every run measures the same work; `jokers` -1 takes whatever the deal gives
// up to four.
std::vector<Deal> deals(std::size_t size, int jokers, std::size_t count) {
    std::mt19937 rng(12345u + static_cast<unsigned>(size) * 31u + static_cast<unsigned>(jokers + 1));
    std::vector<std::int32_t> deck;
    for (int d = 0; d < 2; ++d)
        for (std::int32_t f = FaceCode::kFirst; f <= FaceCode::kLast; ++f) deck.push_back(f);
    std::vector<Deal> out;
    while (out.size() < count) {
        Deal deal;
        deal.wild = std::uniform_int_distribution<std::int32_t>(1, 13)(rng);
        std::shuffle(deck.begin(), deck.end(), rng);
        deal.faces.assign(deck.begin(), deck.begin() + static_cast<std::ptrdiff_t>(size));
        const auto n =
            std::count_if(deal.faces.begin(), deal.faces.end(), [&](std::int32_t f) { return isJoker(f, deal.wild); });
        if (jokers < 0 ? n <= 4 : n == jokers) out.push_back(std::move(deal));
    }
    return out;
}

void report(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) {
        return micros[std::min(micros.size() - 1, static_cast<std::size_t>(q * micros.size()))];
    };
    double sum = 0;
    for (double m : micros) sum += m;
    state.counters["mean_us"] = sum / static_cast<double>(micros.size());
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
}

template <class Call>
void timeEach(benchmark::State& state, const std::vector<Deal>& hands, Call&& call) {
    std::vector<double> micros;
    micros.reserve(hands.size() * 4);
    std::size_t next = 0;
    for (auto _ : state) {
        const Deal& deal = hands[next++ % hands.size()];
        const auto start = Clock::now();
        call(deal);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    report(state, micros);
}

// range(0): cards in the hand; range(1): jokers in it, -1 for the deal's own mix of 0 to 4.
void BM_HandSolverBest(benchmark::State& state) {
    const auto hands = deals(static_cast<std::size_t>(state.range(0)), static_cast<int>(state.range(1)), 2000);
    timeEach(state, hands, [](const Deal& d) {
        auto arrangement = Pellora::HandSolver::best(d.faces, d.wild);
        benchmark::DoNotOptimize(arrangement);
    });
}
BENCHMARK(BM_HandSolverBest)
    ->Args({13, -1})
    ->Args({14, -1})
    ->Args({14, 0})
    ->Args({14, 2})
    ->Args({14, 4})
    ->ArgNames({"cards", "jokers"});

// A bot's turn after drawing: the discard, which weighs every card of the 14.
void BM_HandSolverBestDiscard(benchmark::State& state) {
    const auto hands = deals(14, static_cast<int>(state.range(0)), 2000);
    timeEach(state, hands, [](const Deal& d) {
        auto position = Pellora::HandSolver::bestDiscard(d.faces, d.wild);
        benchmark::DoNotOptimize(position);
    });
}
BENCHMARK(BM_HandSolverBestDiscard)->Arg(-1)->Arg(4)->ArgNames({"jokers"});

// Whether to take the open card: a discard search on 14 cards and two arrangements.
void BM_BotTakeOpenCard(benchmark::State& state) {
    auto hands = deals(14, -1, 2000);
    timeEach(state, hands, [](const Deal& d) {
        const std::span<const std::int32_t> hand13(d.faces.data(), 13);
        auto take = Pellora::BotStrategy::takeOpenCard(hand13, d.faces[13], d.wild);
        benchmark::DoNotOptimize(take);
    });
}
BENCHMARK(BM_BotTakeOpenCard);

}  // namespace
