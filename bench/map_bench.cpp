// The level map behind the main menu: one frame of logic and drawing at 720x1280 with the software
// renderer while a finger drags the map back and forth over several chunks (so chunks are recycled),
// the heap allocations of those frames, and opening the map.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/alloc_counter.h"
#include "engine/input/input_system.h"
#include "engine/platform/screen.h"
#include "engine/render/graphics.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/flow/level_save.h"
#include "screens/controller/overlay.h"
#include "screens/controller/ui_controller.h"
#include "screens/map/map_behavior.h"
#include "screens/menu/ui_main_menu.h"
#include "tests/support/game_harness.h"

namespace {

constexpr int kSweepFrames = 240;

std::unique_ptr<testing_support::GameHarness> MapOpenAt(int level) {
  auto game = std::make_unique<testing_support::GameHarness>(testing_support::GameHarnessOptions{});
  game->WaitForBoard();
  LevelController::Save()->MaxReachedLevelIndex = level;
  LevelController::Save()->DisplayLevelIndex = level;
  GameController::ReturnToMenu();
  game->StepUntil([] { return UIController::IsDisplayed<UIMainMenu>() && !Overlay::IsShown(); }, 300);
  game->Step(60);
  return game;
}

// A finger held on the map, moving a steady amount each frame: down for a sweep, then back up.
struct MapSweep {
  engine::InputSystem& input = *engine::InputSystem::Instance();
  float x = static_cast<float>(engine::Screen::Width()) * 0.2f;
  float y = static_cast<float>(engine::Screen::Height()) * 0.5f;
  int frame = 0;
  void Press() {
    input.QueuePointerMove({x, y});
    input.QueuePointerDown({x, y});
  }
  void Next() {
    // 6 px a frame: about 1.1 screens each way at 720x1280.
    y += (frame / kSweepFrames) % 2 == 0 ? 6.0f : -6.0f;
    ++frame;
    input.QueuePointerMove({x, y});
  }
};

}  // namespace

static void BM_MapScrollFrame(benchmark::State& state) {
  auto game = MapOpenAt(120);
  engine::Graphics& graphics = game->app().graphics();
  MapSweep sweep;
  sweep.Press();
  game->Step();
  // One sweep each way first, so every pooled chunk and prepared picture exists.
  for (int i = 0; i < 2 * kSweepFrames; ++i) {
    sweep.Next();
    game->Step();
    graphics.Render();
  }
  // Prints a backtrace of every allocation counted (finding what still allocates).
  const bool trace = std::getenv("BENCH_TRACE_ALLOCATIONS") != nullptr;
  uint64_t allocations = 0, mainAllocations = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    sweep.Next();
    uint64_t before = bench::Allocations(), mainBefore = bench::ThreadAllocations();
    bench::TraceAllocations(trace);
    game->Step();
    graphics.Render();
    bench::TraceAllocations(false);
    allocations += bench::Allocations() - before;
    mainAllocations += bench::ThreadAllocations() - mainBefore;
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["main_allocs/frame"] = static_cast<double>(mainAllocations) / static_cast<double>(frames);
  state.counters["chunks"] = MapBehavior::Instance()->ChunkObjectCount();
}
BENCHMARK(BM_MapScrollFrame)->Unit(benchmark::kMillisecond);

static void BM_MapOpen(benchmark::State& state) {
  auto game = MapOpenAt(120);
  MapBehavior* map = MapBehavior::Instance();
  engine::Graphics& graphics = game->app().graphics();
  for (auto _ : state) {
    state.PauseTiming();
    map->Hide();
    game->Step();
    state.ResumeTiming();
    // Opening: the chunks around the current level placed, and the first frame drawn.
    map->Show();
    game->Step();
    graphics.Render();
  }
}
BENCHMARK(BM_MapOpen)->Unit(benchmark::kMillisecond);
