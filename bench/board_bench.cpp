// The game's board on the largest shipped stage: one frame of logic and physics, one drawn frame at
// 720x1280 with the software renderer, loading and unloading the stage, and heap allocations per
// frame during steady play (the target is none).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "bench/alloc_counter.h"
#include "engine/render/graphics.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/level/level_loader.h"
#include "puzzle/timer/gameplay_timer.h"
#include "tests/support/game_harness.h"

namespace {

std::unique_ptr<testing_support::GameHarness> BoardGame() {
  auto game = std::make_unique<testing_support::GameHarness>(testing_support::GameHarnessOptions{.database = testing_support::LargestShippedStage()});
  game->WaitForBoard();
  return game;
}

}  // namespace

static void BM_BoardFrame(benchmark::State& state) {
  auto game = BoardGame();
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
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMicrosecond);

static void BM_BoardDrawFrame(benchmark::State& state) {
  auto game = BoardGame();
  engine::Graphics& graphics = game->app().graphics();
  graphics.Render();
  const engine::SpriteCache* prepared = graphics.device()->Prepared();
  uint64_t builds = prepared ? prepared->Builds() : 0;
  for (auto _ : state) graphics.Render();
  state.counters["sprites"] = graphics.LastRenderedCount();
  state.counters["draw_calls"] = graphics.device()->DrawCalls();
  if (prepared)
    state.counters["prepared/frame"] = benchmark::Counter(static_cast<double>(prepared->Builds() - builds),
                                                          benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BoardDrawFrame)->Unit(benchmark::kMillisecond);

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
