// Plank skins: switching the selected skin on the densest shipped stage (pool reload, stage rebuilt,
// one frame drawn), and the skin store page scrolling its products, both with the software renderer
// at 720x1280.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "bench/alloc_counter.h"
#include "bench/board_scenes.h"
#include "economy/skins/skin_controller.h"
#include "engine/input/input_system.h"
#include "engine/render/graphics.h"
#include "engine/render/render_device.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/skins/default_skin.h"
#include "puzzle/skins/skin_preview.h"
#include "puzzle/skins/skin_style.h"
#include "screens/controller/ui_controller.h"
#include "screens/store/ui_skin_store.h"
#include "tests/support/game_harness.h"
#include "tests/support/test_runtime.h"

namespace {
const char* const kSkins[] = {"planks_wood", "planks_metal", "planks_candy", "planks_neon", "planks_clear_view",
                              "planks_default"};
}  // namespace

namespace {
// The art worker's head start: how long a player takes at the least between the store's page being
// made and opening it, or between opening it and picking a skin.
void GiveArtWorkerTime() { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); }

void ToMenu(testing_support::GameHarness& game) {
  game.WaitForBoard();
  bench::StepDrawn(game, 2);
  GameController::ReturnToMenu();
  bench::StepDrawn(game, 60);
}
}  // namespace

static void BM_SwitchPlankSkin(benchmark::State& state) {
  testing_support::GameHarness game({.database = testing_support::LargestShippedStage(), .storePicturesAhead = true});
  game.WaitForBoard();
  engine::Graphics& graphics = game.app().graphics();
  // Art is drawn once per run, the first time a skin is used; the switch itself is what is measured.
  for (const auto& style : PlankArtStyles()) PlankSkinByStyle(style.id);
  for (const char* id : kSkins) SkinController::Instance()->UnlockSkin(id, false);
  size_t next = 0;
  for (auto _ : state) {
    SkinController::Instance()->SelectSkin(kSkins[next++ % std::size(kSkins)]);
    game.Step();
    graphics.Render();
  }
}
BENCHMARK(BM_SwitchPlankSkin)->Unit(benchmark::kMillisecond);

namespace {
// Every picture the store shows or may show, and every skin the opening started drawing, made: the
// worker's results are taken here (waited for when it is still drawing them), so that it neither
// races the measured frames for the cores nor changes what they find made.
void TakeEveryStorePicture() {
  for (const auto& style : PlankArtStyles()) {
    StorePictures(style.id);
    PlankSkinByStyle(style.id);
  }
}

// One pass of a player's scrolling over the store's products, the same on every pass: a finger drags
// the list to its end and back and lets go, the list settles, then a touchpad's wheel scrolls it to
// the end and back in small steps. Each frame is one step of it.
class StoreScrollPass {
 public:
  explicit StoreScrollPass(UISkinStore& page) : input_(*engine::InputSystem::Instance()) {
    engine::Rect view = page.ProductsScroll()->GetComponent<engine::RectTransform>()->ScreenRect();
    engine::Rect grid = page.ProductsScroll()->Content()->ScreenRect();
    start_ = {view.xMax() - 60, view.y + view.height * 0.5f};
    range_ = grid.width - view.width;
    dragFrames_ = static_cast<int>(std::ceil(range_ / kDragStep));
  }
  int Frames() const { return 2 * dragFrames_ + kSettleFrames + 2 * kWheelFrames + kSettleFrames; }
  // Queues the input of frame i of the pass.
  void Input(int i) {
    if (i == 0) {
      input_.QueuePointerMove(start_);
      input_.QueuePointerDown(start_);
    }
    if (i < 2 * dragFrames_) {
      // Leftwards to the end, then back; a sub-pixel step, as touch screens report.
      float out = std::min(range_, kDragStep * static_cast<float>(std::min(i + 1, dragFrames_)));
      float back = kDragStep * static_cast<float>(std::max(0, i + 1 - dragFrames_));
      engine::Vec2 at{start_.x - std::max(0.0f, out - back), start_.y};
      input_.QueuePointerMove(at);
      if (i + 1 == 2 * dragFrames_) input_.QueuePointerUp(at);
      return;
    }
    i -= 2 * dragFrames_ + kSettleFrames;
    if (i >= 0 && i < 2 * kWheelFrames) input_.QueueScroll(i < kWheelFrames ? -kWheelStep : kWheelStep);
  }

 private:
  static constexpr float kDragStep = 4.6f;   // screen pixels a frame
  static constexpr float kWheelStep = 0.2f;  // wheel steps a frame
  static constexpr int kWheelFrames = 16;    // enough to reach either end
  static constexpr int kSettleFrames = 40;
  engine::InputSystem& input_;
  engine::Vec2 start_;
  float range_ = 0;
  int dragFrames_ = 0;
};
}  // namespace

// One frame of the store page while its products scroll through real input, averaged over whole
// passes of the same scrolling, once every picture is made and one pass has been drawn.
// 1: with the report client's periodic packages out of the way (what the page itself allocates).
static void BM_SkinStoreScrollFrame(benchmark::State& state) {
  const bool reportsIdle = state.range(0) != 0;
  testing_support::GameHarness game({.database = testing_support::LargestShippedStage(),
                                     .reportSettings = reportsIdle ? bench::IdleReportSettings() : std::string(),
                                     .storePicturesAhead = true});
  game.WaitForBoard();
  GameController::ReturnToMenu();
  game.Step(60);
  UISkinStore::Open(nullptr);
  game.StepUntil([] { return UIController::IsDisplayed<UISkinStore>(); }, 120);
  TakeEveryStorePicture();
  // Drawn, as a window would: the page has been on screen for a while when the player scrolls.
  bench::StepDrawn(game, 90);
  engine::Graphics& graphics = game.app().graphics();
  UISkinStore& page = *UIController::GetPage<UISkinStore>();
  StoreScrollPass pass(page);
  auto frame = [&](int i) {
    pass.Input(i);
    game.Step();
    graphics.Render();
  };
  engine::RenderDevice& device = *graphics.device();
  const engine::SpriteCache* cache = device.Prepared();
  // The first pass after opening finds the cells' pictures as the opening left them.
  const uint64_t firstBuilt = cache ? cache->BuiltPixels() : 0, firstMisses = cache ? cache->Misses() : 0;
  int64_t firstSampled = 0;
  for (int i = 0; i < pass.Frames(); ++i) {
    frame(i);
    firstSampled += device.SampledPixels();
  }
  state.counters["first pass misses"] = static_cast<double>(cache ? cache->Misses() - firstMisses : 0);
  state.counters["first pass prepared px"] =
      static_cast<double>(firstSampled) + static_cast<double>(cache ? cache->BuiltPixels() - firstBuilt : 0);
  const bool trace = std::getenv("BENCH_TRACE_ALLOCATIONS") != nullptr;
  int64_t frames = 0, drawn = 0, sampled = 0;
  uint64_t allocations = 0, mainAllocations = 0;
  const uint64_t built = cache ? cache->BuiltPixels() : 0, misses = cache ? cache->Misses() : 0;
  for (auto _ : state) {
    for (int i = 0; i < pass.Frames(); ++i) {
      uint64_t before = bench::Allocations(), mainBefore = bench::ThreadAllocations();
      bench::TraceAllocations(trace);
      frame(i);
      bench::TraceAllocations(false);
      allocations += bench::Allocations() - before;
      mainAllocations += bench::ThreadAllocations() - mainBefore;
      drawn += graphics.DrewLastFrame();
      sampled += device.SampledPixels();
      ++frames;
    }
  }
  auto perFrame = [frames](double v) { return v / static_cast<double>(std::max<int64_t>(1, frames)); };
  // Printed in seconds with an SI prefix: "2.1ms" is 2.1 ms a frame.
  state.counters["time/frame"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["frames/pass"] = pass.Frames();
  state.counters["drawn/pass"] = static_cast<double>(drawn) / static_cast<double>(state.iterations());
  // Pixels sampled into the frame or prepared into kept pictures, rather than copied from those.
  state.counters["prepared px/frame"] =
      perFrame(static_cast<double>(sampled) + static_cast<double>(cache ? cache->BuiltPixels() - built : 0));
  state.counters["cache misses/frame"] = perFrame(static_cast<double>(cache ? cache->Misses() - misses : 0));
  state.counters["allocs/frame"] = perFrame(static_cast<double>(allocations));
  state.counters["main allocs/frame"] = perFrame(static_cast<double>(mainAllocations));
}
BENCHMARK(BM_SkinStoreScrollFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(4);

// Drawing one skin's art from scratch (every plank sprite, and each layer's for the patterned skin),
// as the first use of a skin does: the store's first opening draws every skin's.
static void BM_DrawPlankSkinArt(benchmark::State& state) {
  engine::Runtime runtime(testing_support::VirtualOptions());
  const PlankArtStyle& style = PlankArtStyles()[static_cast<size_t>(state.range(0))];
  state.SetLabel(style.id);
  for (auto _ : state) benchmark::DoNotOptimize(BuildPlankSkin(style));
}
BENCHMARK(BM_DrawPlankSkinArt)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// Every product picture the store's first opening makes: each skin's preview art drawn from scratch
// and rendered by the preview rig.
static void BM_StorePicturesFromScratch(benchmark::State& state) {
  for (auto _ : state) {
    engine::Runtime runtime(testing_support::VirtualOptions());
    for (const auto& style : PlankArtStyles())
      if (PlanksSkinDataRef art = SkinPreviewArt(style.id)) benchmark::DoNotOptimize(RenderSkinPreview(*art, 780, 496));
  }
}
BENCHMARK(BM_StorePicturesFromScratch)->Unit(benchmark::kMillisecond);


// The first opening of the store in a run: the frame that opens it makes the product pictures.
static void BM_FirstStoreOpening(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      testing_support::GameHarness game({.database = testing_support::LargestShippedStage(), .storePicturesAhead = true});
      ToMenu(game);
      GiveArtWorkerTime();
      state.ResumeTiming();
      UISkinStore::Open(nullptr);
      game.Step();
      game.app().graphics().Render();
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstStoreOpening)->Unit(benchmark::kMillisecond)->Iterations(3);

// Selecting a skin for the first time in a run after the store has been opened: pool reload, stage
// rebuilt and one frame drawn, with the skin's art not used before.
static void BM_FirstUseOfSkin(benchmark::State& state) {
  const char* skin = kSkins[state.range(0)];
  state.SetLabel(skin);
  for (auto _ : state) {
    state.PauseTiming();
    {
      testing_support::GameHarness game({.database = testing_support::LargestShippedStage(), .storePicturesAhead = true});
      game.WaitForBoard();
      bench::StepDrawn(game, 2);
      SkinController::Instance()->UnlockSkin(skin, false);
      // What opening the store starts; the board stays in sight, so the measured frame draws the
      // skin's planks for the first time.
      UIController::GetPage<UISkinStore>()->PrepareSkins();
      GiveArtWorkerTime();
      state.ResumeTiming();
      SkinController::Instance()->SelectSkin(skin);
      game.Step();
      game.app().graphics().Render();
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstUseOfSkin)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(2);
