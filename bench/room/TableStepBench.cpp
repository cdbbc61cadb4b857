// One table's step on the server thread: the service ticks a six-seat table of bots in virtual time,
// each step 100 ms of table time (one pass over the service's tick slots, so the table ticks once).
// The "per_move" counter is the time per move (draw, discard, show or drop), with the turn's "TIME"
// ticks, the deals' set-up and every message the moves send counted in.
#include "tools/tableload/TableLoad.h"

#include <benchmark/benchmark.h>

namespace {

void tableStep(benchmark::State& state, const char* logic) {
    tableload::TableLoad::Options options;
    options.logic = logic;
    options.tables = 1;
    tableload::TableLoad load(options);
    load.createTables();
    // Past the first countdown, so the measured steps are play.
    for (int i = 0; i < 200; ++i) load.advance(100);
    load.meter().clear();
    load.meter().setMeasuring(true);
    for (auto _ : state) load.advance(100);
    const auto& meter = load.meter();
    state.counters["per_move"] = benchmark::Counter(static_cast<double>(meter.moves()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["moves_per_step"] = static_cast<double>(meter.moves()) / static_cast<double>(state.iterations());
    state.counters["frames_per_step"] = static_cast<double>(meter.frames()) / static_cast<double>(state.iterations());
}

void BM_RummyTableStep(benchmark::State& state) { tableStep(state, "rummy"); }
BENCHMARK(BM_RummyTableStep)->MinTime(2.0);

void BM_BenchTableStep(benchmark::State& state) { tableStep(state, "bench"); }
BENCHMARK(BM_BenchTableStep);

}  // namespace
