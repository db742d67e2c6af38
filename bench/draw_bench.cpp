// One drawn 720x1280 frame of the largest shipped stage with the software renderer, settled and with a
// plank swinging, next to a bare SDL program copying the same prepared pictures with SDL_RenderCopy.

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "bench/board_scenes.h"
#include "engine/render/bare_sdl_replay.h"
#include "engine/render/graphics.h"
#include "engine/render/sprite_cache.h"

namespace {

enum Scene { kSettled = 0, kSwinging = 1 };

std::unique_ptr<testing_support::GameHarness> SceneGame(int scene) {
  auto game = bench::LargestStageGame();
  bench::Settle(*game);
  if (scene == kSwinging && bench::StartSwing(*game)) game->Step(6);
  return game;
}

void Label(benchmark::State& state) { state.SetLabel(state.range(0) == kSwinging ? "swinging" : "settled"); }

}  // namespace

static void BM_BoardDrawFrame(benchmark::State& state) {
  auto game = SceneGame(static_cast<int>(state.range(0)));
  engine::Graphics& graphics = game->app().graphics();
  graphics.Render();
  const engine::SpriteCache* prepared = graphics.device()->Prepared();
  uint64_t builds = prepared ? prepared->Builds() : 0;
  bool swinging = state.range(0) == kSwinging;
  int64_t sampled = 0, occluded = 0;
  uint64_t allocations = 0;
  for (auto _ : state) {
    if (swinging) {
      // The board moves on between drawn frames, as it does in play.
      state.PauseTiming();
      game->Step();
      state.ResumeTiming();
    }
    const uint64_t before = bench::ThreadAllocations();
    graphics.Invalidate();
    graphics.Render();
    allocations += bench::ThreadAllocations() - before;
    sampled += graphics.device()->SampledPixels();
    occluded += graphics.device()->OccludedPixels();
  }
  Label(state);
  // Drawing allocates nothing, the stepping between swing frames aside.
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["sampled_px/frame"] =
      benchmark::Counter(static_cast<double>(sampled), benchmark::Counter::kAvgIterations);
  state.counters["occluded_px/frame"] =
      benchmark::Counter(static_cast<double>(occluded), benchmark::Counter::kAvgIterations);
  state.counters["sprites"] = graphics.LastRenderedCount();
  state.counters["draw_calls"] = graphics.device()->DrawCalls();
  if (prepared)
    state.counters["prepared/frame"] = benchmark::Counter(static_cast<double>(prepared->Builds() - builds),
                                                          benchmark::Counter::kAvgIterations);
}
// A swing is timed over its first two seconds, while the plank is still moving.
BENCHMARK(BM_BoardDrawFrame)->Arg(kSettled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardDrawFrame)->Arg(kSwinging)->Iterations(120)->Unit(benchmark::kMillisecond);

static void BM_BoardDrawFrame_BareSdl(benchmark::State& state) {
  auto game = SceneGame(static_cast<int>(state.range(0)));
  engine::Graphics& graphics = game->app().graphics();
  std::vector<engine::PreparedCopy> copies;
  graphics.device()->RecordCopies(&copies);
  graphics.Invalidate();
  graphics.Render();
  graphics.device()->RecordCopies(nullptr);

  engine::BareSdlReplay replay(720, 1280, copies);
  if (!replay.Ok()) {
    state.SkipWithError("no SDL software renderer");
    return;
  }
  for (auto _ : state) replay.Draw();
  Label(state);
  state.counters["draw_calls"] = static_cast<double>(copies.size());
}
BENCHMARK(BM_BoardDrawFrame_BareSdl)->Arg(kSettled)->Arg(kSwinging)->Unit(benchmark::kMillisecond);
