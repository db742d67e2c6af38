// Cost of drawing one 720x1280 frame with the software renderer: about 60 sprites (half with drilled
// holes) and about 20 UI elements with text.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/render/graphics.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tree.h"
#include "tests/support/render_fixtures.h"

using namespace engine;
using namespace testing_support;

namespace {

// Times three costs: redrawing a still board, stepping the whole app with the interface on top,
// and cutting the holes of a single plank. The first two share this scene, whose constructor
// creates every object; if the headless app can't be made it stops early and leaves app null, so
// callers check that before anything else. They also step one frame ahead of the timed loop. The
// third needs no app: it makes its own Runtime and calls Draw directly.
struct BoardScene {
  std::unique_ptr<App> app;
  explicit BoardScene(bool withUi) {
    Log::SetEcho(false);
    app = MakeHeadlessApp(720, 1280);
    if (!app) return;
    MakeCamera(6.4f, Color::Hex(0x26324A));
    const Color colours[] = {Color::Hex(0xF39C12), Color::Hex(0x3D8BFF), Color::Hex(0x2ECC71), Color::Hex(0xE74C3C)};
    std::vector<SpritePtr> planks;
    for (const Color& c : colours) planks.push_back(MakePlankSprite(320, 72, c));
    SpritePtr screw = MakeSquareSprite(40, Color::Hex(0xBDC3C7));
    for (int i = 0; i < 60; ++i) {
      GameObject* go = GameObject::Create("sprite");
      // Six columns by ten rows, using integer division for the row: i = 59 is column 5, row 9, at
      // {2.5, 4.4, -0.59}. Each sprite has its own depth.
      go->transform().SetPosition({-2.5f + (i % 6) * 1.0f, -5.5f + (i / 6) * 1.1f, -0.01f * i});
      auto* r = go->AddComponent<SpriteRenderer>();
      if (i % 2 == 0) {
        r->SetSprite(planks[i % 4]);
        // Tilts stay between -45 and 44 degrees: i = 2 gives 34 - 45 = -11.
        go->transform().SetEulerAngles({0, 0, (i * 17) % 90 - 45.0f});
        // Two to four holes, 0.8 apart: i = 2 gets four, at x = -1.2, -0.4, 0.4 and 1.2.
        int holes = 2 + i % 3;
        for (int h = 0; h < holes; ++h) r->AddCutout({-1.2f + h * 0.8f, 0}, 0.18f);
      } else {
        r->SetSprite(screw);
        r->SetSortingOrder(5);
      }
    }
    if (!withUi) return;
    Canvas* canvas = MakeCanvas("ui");
    SpritePtr face = MakeButtonSprite(Color::Hex(0x4CD964));
    for (int i = 0; i < 10; ++i) {
      // Two columns of five, odd buttons on the right; i / 2 puts each pair on one row, from 0.1
      // up to 0.42 of the height.
      GameObject* b = MakeUiObject(canvas->gameObject(), "button", {i % 2 ? 0.75f : 0.25f, 0.1f + 0.08f * (i / 2)},
                                   {440, 130});
      auto* img = b->AddComponent<Image>();
      img->SetSprite(face);
      img->SetType(Image::Type::Sliced);
      GameObject* l = MakeUiObject(b, "label", {0.5f, 0.5f}, {440, 130});
      auto* t = l->AddComponent<Text>();
      t->SetFontSize(56);
      t->SetAlignment(Text::Anchor::MiddleCenter);
      t->SetText("Level " + std::to_string(i + 1));
    }
  }
};

void BM_RenderFrame_Software(benchmark::State& state) {
  BoardScene scene(state.range(0) != 0);
  if (!scene.app) {
    state.SkipWithError("no headless app");
    return;
  }
  Graphics& g = scene.app->graphics();
  scene.app->StepFrame();  // builds cut-outs and text once
  // Drawn every time: an unchanged frame would otherwise be kept, not drawn.
  for (auto _ : state) {
    g.Invalidate();
    g.Render();
  }
  state.counters["draw_calls"] = g.device()->DrawCalls();
}
BENCHMARK(BM_RenderFrame_Software)->Arg(0)->Arg(1)->ArgName("ui")->Unit(benchmark::kMillisecond);

// Goes through StepFrame instead of calling Render alone, so the app's per-frame work is timed
// along with the drawing.
void BM_FullFrame_StepWithUi(benchmark::State& state) {
  BoardScene scene(true);
  if (!scene.app) {
    state.SkipWithError("no headless app");
    return;
  }
  scene.app->StepFrame();
  // Every frame drawn, as in play; an unchanged frame would be kept instead.
  for (auto _ : state) {
    scene.app->graphics().Invalidate();
    scene.app->StepFrame();
  }
}
BENCHMARK(BM_FullFrame_StepWithUi)->Unit(benchmark::kMillisecond);

void BM_CutoutBuild_Plank(benchmark::State& state) {
  Runtime rt({.virtualClock = true});
  SpritePtr plank = MakePlankSprite(320, 72, Color::Hex(0xF39C12));
  // Lives outside the loop so that it keeps growing from pass to pass: by the 100th it is about
  // 0.19.
  float r = 0.18f;
  for (auto _ : state) {
    // A new radius each time defeats the cache: this is the cost of one rebuild.
    r += 1e-4f;
    GameObject* go = GameObject::Create("p");
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->SetSprite(plank);
    for (int h = 0; h < 3; ++h) sr->AddCutout({-1.0f + h, 0}, r);
    DrawContext ctx(nullptr, {0, 0}, 5, 720, 1280);
    sr->Draw(ctx);
    // Using the result keeps the compiler from treating the drawn texture as unneeded.
    benchmark::DoNotOptimize(sr->DrawnTexture());
    // Each pass removes its own object, so they don't pile up over the run. Creating it,
    // destroying it and the step after are all inside the timed loop and count towards the figure.
    Destroy(go);
    rt.Step();
  }
}
BENCHMARK(BM_CutoutBuild_Plank)->Unit(benchmark::kMicrosecond);

}  // namespace
