// What ordering a deal's deck costs the table: the two-pack deck of a six-seat table, and a reshuffle of
// the open pile, each from a fresh seed.
#include "server/room/DealDeck.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using roomserver::DealDeck;

void BM_FromSeedTwoDecks(benchmark::State& state) {
    DealDeck::Seed seed = DealDeck::randomSeed();
    for (auto _ : state) {
        ++seed[0];
        benchmark::DoNotOptimize(DealDeck::fromSeed(seed, 2));
    }
}
BENCHMARK(BM_FromSeedTwoDecks);

void BM_ReshuffleOpenPile(benchmark::State& state) {
    const DealDeck::Seed seed = DealDeck::randomSeed();
    std::vector<DealDeck::Card> pile;
    for (std::int32_t id = 0; id < 60; ++id) pile.push_back({id, DealDeck::faceOf(id)});
    int number = 0;
    for (auto _ : state) benchmark::DoNotOptimize(DealDeck::reshuffle(seed, ++number, pile));
}
BENCHMARK(BM_ReshuffleOpenPile);

void BM_RandomSeedAndCommitment(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(DealDeck::commitment(DealDeck::randomSeed()));
}
BENCHMARK(BM_RandomSeedAndCommitment);

}  // namespace
