// The level-complete page animating over the board: one frame of logic and drawing at 720x1280 with
// the software renderer, and heap allocations per animating frame (restarts of the page excluded), on
// every thread and on the main thread alone.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/alloc_counter.h"
#include "bench/board_scenes.h"
#include "engine/render/graphics.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/timer/gameplay_timer.h"
#include "screens/controller/ui_controller.h"
#include "screens/end/ui_complete.h"
#include "tests/support/game_harness.h"
#include "tests/support/ui_taps.h"

namespace {
// Frames of the page's show: the count-up, the coins' flight and the buttons popping in.
constexpr int kShowFrames = 200;

void RestartPage() {
  UIController::DisablePage<UIComplete>();
  UIController::ShowPage<UIComplete>();
}
}  // namespace

// Logic only (draw = false) or logic and drawing. With reportsIdle the report client's periodic
// requests (every 10 s) fall outside the run, which leaves the page's own allocations.
static void RunCompletePage(benchmark::State& state, bool draw, bool reportsIdle = false) {
  testing_support::GameHarness game(
      {.databasePath = "levels/database.json", .reportSettings = reportsIdle ? bench::IdleReportSettings() : ""});
  game.WaitForBoard();
  game.Step(120);
  LevelController::GetGameplayTimer()->Pause();
  GameController::OnLevelCompleted();
  testing_support::PassMoneyGift(game);
  engine::Graphics& graphics = game.app().graphics();
  // One full show first, so every pool and cache exists.
  for (int i = 0; i < kShowFrames; ++i) {
    game.Step();
    if (draw) graphics.Render();
  }
  RestartPage();
  // Prints a backtrace of every allocation counted (finding what still allocates).
  const bool trace = std::getenv("BENCH_TRACE_ALLOCATIONS") != nullptr;
  uint64_t allocations = 0, mainAllocations = 0;
  int64_t frames = 0;
  int inShow = 0;
  for (auto _ : state) {
    if (inShow == kShowFrames) {
      state.PauseTiming();
      RestartPage();
      game.Step();
      inShow = 0;
      state.ResumeTiming();
    }
    uint64_t before = bench::Allocations(), mainBefore = bench::ThreadAllocations();
    bench::TraceAllocations(trace);
    game.Step();
    if (draw) graphics.Render();
    bench::TraceAllocations(false);
    allocations += bench::Allocations() - before;
    mainAllocations += bench::ThreadAllocations() - mainBefore;
    ++frames;
    ++inShow;
  }
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  // The save's worker may allocate; the main thread may not.
  state.counters["main_allocs/frame"] = static_cast<double>(mainAllocations) / static_cast<double>(frames);
}

static void BM_LevelCompleteOverBoardFrame(benchmark::State& state) { RunCompletePage(state, true); }
BENCHMARK(BM_LevelCompleteOverBoardFrame)->Unit(benchmark::kMillisecond);

static void BM_LevelCompleteOverBoardFrame_ReportsIdle(benchmark::State& state) { RunCompletePage(state, true, true); }
BENCHMARK(BM_LevelCompleteOverBoardFrame_ReportsIdle)->Unit(benchmark::kMillisecond);

static void BM_LevelCompleteOverBoardLogic(benchmark::State& state) { RunCompletePage(state, false); }
BENCHMARK(BM_LevelCompleteOverBoardLogic)->Unit(benchmark::kMicrosecond);
