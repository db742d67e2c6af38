// Plank skins: switching the selected skin on the densest shipped stage (pool reload, stage rebuilt,
// one frame drawn), and the skin store page scrolling its products, both with the software renderer
// at 720x1280.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "economy/skins/skin_controller.h"
#include "engine/render/graphics.h"
#include "engine/render/render_device.h"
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

// Frames drawn as the window would, so that what the measured frame draws for the first time is only
// what it shows anew.
void StepDrawn(testing_support::GameHarness& game, int frames) {
  for (int i = 0; i < frames; ++i) {
    game.Step();
    game.app().graphics().Render();
  }
}

void ToMenu(testing_support::GameHarness& game) {
  game.WaitForBoard();
  StepDrawn(game, 2);
  GameController::ReturnToMenu();
  StepDrawn(game, 60);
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

static void BM_SkinStoreScrollFrame(benchmark::State& state) {
  testing_support::GameHarness game({.database = testing_support::LargestShippedStage(), .storePicturesAhead = true});
  game.WaitForBoard();
  GameController::ReturnToMenu();
  game.Step(60);
  UISkinStore::Open(nullptr);
  game.StepUntil([] { return UIController::IsDisplayed<UISkinStore>(); }, 120);
  game.Step(90);
  // Scrolling measured once the skins the opening started drawing are drawn.
  GiveArtWorkerTime();
  engine::Graphics& graphics = game.app().graphics();
  engine::ScrollRect* scroll = UIController::GetPage<UISkinStore>()->ProductsScroll();
  int frame = 0;
  engine::RenderDevice* device = graphics.device();
  device->ResetStats();
  for (auto _ : state) {
    // Back and forth across the products, a little every frame, as a finger drags them.
    float t = 0.5f - 0.5f * std::cos(static_cast<float>(frame++) * 0.05f);
    scroll->SetHorizontalNormalizedPosition(t);
    game.Step();
    graphics.Render();
  }
  // Pixels drawn from scratch rather than from pictures kept at their on-screen size.
  state.counters["sampled px/frame"] =
      static_cast<double>(device->SampledPixels()) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_SkinStoreScrollFrame)->Unit(benchmark::kMillisecond);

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
      StepDrawn(game, 2);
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
