// Plays the largest shipped stage by the solver's moves through taps, with every frame drawn and
// sounds and particles on, and counts heap allocations: per frame while the board rests, and on the
// main thread while moves are made (the target for both is none).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/alloc_counter.h"
#include "bench/board_scenes.h"

static void BM_PlayLargestStage_Allocations(benchmark::State& state) {
  const bool trace = std::getenv("BENCH_TRACE_ALLOCATIONS") != nullptr;
  for (auto _ : state) {
    auto game = bench::LargestStageGame(/*drawEveryFrame=*/true, /*reportsIdle=*/state.range(0) != 0);
    bench::Settle(*game);
    std::vector<levelkit::ScrewMove> moves = bench::SolverMoves();
    if (moves.size() < 2) {
      state.SkipWithError("no solver moves for the stage");
      return;
    }
    // A first move warms what a player's first tap warms (the picked screw, the first sounds).
    bench::PlayMove(*game, moves[0]);
    game->WaitForRest();
    game->Step(60);

    constexpr int kSteadyFrames = 180;
    uint64_t before = bench::Allocations();
    bench::TraceAllocations(trace);
    game->Step(kSteadyFrames);
    bench::TraceAllocations(false);
    if (trace) fprintf(stderr, "=== moves\n");
    state.counters["steady_allocs/frame"] = static_cast<double>(bench::Allocations() - before) / kSteadyFrames;

    // Every move but the last, which clears the stage.
    bench::TraceAllocations(trace);
    uint64_t mainBefore = bench::ThreadAllocations(), allBefore = bench::Allocations();
    int frames = 0, played = 0;
    for (size_t i = 1; i + 1 < moves.size(); ++i) {
      bench::PlayMove(*game, moves[i]);
      game->Step(30);
      frames += 4 + 24 + 30;
      ++played;
    }
    bench::TraceAllocations(false);
    // Read before the counters are filled in: each new counter is a heap node of its own.
    uint64_t mainAllocs = bench::ThreadAllocations() - mainBefore, allAllocs = bench::Allocations() - allBefore;
    state.counters["moves"] = played;
    state.counters["main_allocs/move"] = static_cast<double>(mainAllocs) / std::max(1, played);
    state.counters["allocs/frame_in_moves"] = static_cast<double>(allAllocs) / std::max(1, frames);
    state.counters["counts_malloc"] = bench::CountsMalloc() ? 1 : 0;
  }
}
// 1: with the report client's periodic packages out of the way.
BENCHMARK(BM_PlayLargestStage_Allocations)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
