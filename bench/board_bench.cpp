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

// The stage with the most planks (then holes) of the shipped levels, as a one-level database.
std::shared_ptr<LevelDatabase> LargestStage() {
  LevelDatabase shipped;
  LoadLevelDatabase("levels/database.json", shipped);
  if (shipped.levels.empty())
    LoadLevelDatabase(std::string(SCREWS_SOURCE_DIR) + "/tests/data/levels_small/database.json", shipped);
  const StageData* best = nullptr;
  for (const auto& level : shipped.levels)
    for (const auto& stage : level.stages)
      if (!best || stage.planksData.size() > best->planksData.size() ||
          (stage.planksData.size() == best->planksData.size() && stage.holePositions.size() > best->holePositions.size()))
        best = &stage;
  auto db = std::make_shared<LevelDatabase>();
  LevelData level;
  if (best) level.stages.push_back(*best);
  level.sourceName = "largest stage";
  db->levels.push_back(level);
  return db;
}

std::unique_ptr<testing_support::GameHarness> BoardGame() {
  auto game = std::make_unique<testing_support::GameHarness>(testing_support::GameHarnessOptions{.database = LargestStage()});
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
  for (auto _ : state) graphics.Render();
  state.counters["sprites"] = graphics.LastRenderedCount();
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
