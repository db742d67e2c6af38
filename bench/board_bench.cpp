// The game's board on the largest shipped stage: one frame of logic and physics, loading and
// unloading the stage, and heap allocations per frame during steady play (the target is none).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "bench/alloc_counter.h"
#include "bench/board_scenes.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/timer/gameplay_timer.h"
#include "tests/support/game_harness.h"

namespace {
std::unique_ptr<testing_support::GameHarness> BoardGame(bool reportsIdle = false) {
  return bench::LargestStageGame(/*drawEveryFrame=*/false, reportsIdle);
}
}  // namespace

static void BM_BoardFrame(benchmark::State& state) {
  auto game = BoardGame(state.range(0) != 0);
  // Warm: pools, contacts and caches are made, and the save of the level start has been written.
  game->Step(600);
  // Long runs would otherwise see the stage's count-down end and the level restart.
  LevelController::GetGameplayTimer()->Pause();

  uint64_t before = bench::Allocations();
  int64_t frames = 0;
  for (auto _ : state) {
    game->Step();
    ++frames;
  }
  uint64_t allocations = bench::Allocations() - before;
  state.counters["planks"] = static_cast<double>(LevelController::GetStageLoader()->Planks.size());
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
// 1: with the report client's periodic packages out of the way, which leaves the board's own.
BENCHMARK(BM_BoardFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

static void BM_StageLoadUnload(benchmark::State& state) {
  auto game = BoardGame();
  StageLoader* loader = LevelController::GetStageLoader();
  const StageData stage = *LevelController::Stage();
  loader->UnloadStage(false);
  game->Step(2);
  for (auto _ : state) {
    loader->LoadStage(stage);
    loader->UnloadStage(false);
  }
  loader->LoadStage(stage);
}
BENCHMARK(BM_StageLoadUnload)->Unit(benchmark::kMicrosecond);
