#include <gtest/gtest.h>

#include "engine/render/cutout_builder.h"
#include "engine/render/graphics.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/render_fixtures.h"
#include "tests/support/test_runtime.h"

using namespace engine;
using namespace testing_support;

TEST(Cutouts, ABoardOfPlanksBuildsEachHoleSetOnceAndRebuildsOnlyOnChange) {
  auto app = MakeHeadlessApp(360, 640);
  ASSERT_TRUE(app);
  MakeCamera(6.4f, Color::Black());
  SpritePtr sprite = MakePlankSprite(300, 60, Color::Hex(0x8E44AD));
  std::vector<SpriteRenderer*> planks;
  for (int i = 0; i < 30; ++i) {
    GameObject* go = GameObject::Create("plank");
    go->transform().SetPosition({0, -6 + i * 0.4f, 0});
    go->transform().SetEulerAngles({0, 0, i * 7.0f});
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(sprite);
    int holes = 2 + i % 3;
    for (int h = 0; h < holes; ++h) r->AddCutout({-1.2f + h * 0.8f, 0}, 0.15f + 0.01f * (i % 5));
    planks.push_back(r);
  }
  int before = SpriteRenderer::CutoutBuildCount();
  for (int f = 0; f < 10; ++f) app->StepFrame();
  int built = SpriteRenderer::CutoutBuildCount() - before;
  EXPECT_GE(built, 1);
  EXPECT_LE(built, 15);  // identical hole sets share one texture (15 distinct ones here)
  for (auto* r : planks) EXPECT_NE(r->DrawnTexture(), sprite->texture().get());

  planks[4]->AddCutout({1.0f, 0.1f}, 0.1f);
  for (int f = 0; f < 5; ++f) app->StepFrame();
  EXPECT_EQ(SpriteRenderer::CutoutBuildCount() - before, built + 1);
  planks[4]->ClearCutouts();
  app->StepFrame();
  EXPECT_EQ(planks[4]->DrawnTexture(), sprite->texture().get());
  EXPECT_EQ(SpriteRenderer::CutoutBuildCount() - before, built + 1);
}

TEST(Cutouts, HolesAreSmoothAndFollowMirroringAndSlicing) {
  Runtime rt{VirtualOptions()};
  SpritePtr sprite = MakeSquareSprite(100, Color::White(), 100);  // 1 x 1 world unit
  // A hole right of the pivot, mirrored: it must land left in the unmirrored picture.
  TexturePtr t = CutoutBuilder::Get(sprite, {1, 1}, true, false, {{{0.25f, 0}, 0.1f}});
  ASSERT_TRUE(t);
  EXPECT_EQ(t->GetPixel(25, 50).a, 0);
  EXPECT_EQ(t->GetPixel(75, 50).a, 255);
  // The edge ramps over about a pixel: a pixel centred on the rim is half covered.
  Color32 rim = t->GetPixel(34, 49);  // centre (34.5, 49.5) is 9.5 px from the hole centre
  EXPECT_GT(rim.a, 0);
  EXPECT_LT(rim.a, 255);
  EXPECT_EQ(CutoutBuilder::Get(sprite, {1, 1}, true, false, {{{0.25f, 0}, 0.1f}}), t);  // shared

  // A sliced sprite stretched to 3 x 1 keeps its pixel density, and holes are placed in the stretch.
  SpritePtr sliced = Sprite::Create(sprite->texture(), {}, {0.5f, 0.5f}, 100, {20, 20, 20, 20});
  TexturePtr wide = CutoutBuilder::Get(sliced, {3, 1}, false, false, {{{1.2f, 0}, 0.1f}});
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->Width(), 300);
  EXPECT_EQ(wide->Height(), 100);
  EXPECT_EQ(wide->GetPixel(270, 50).a, 0);
  EXPECT_EQ(wide->GetPixel(150, 50).a, 255);
}
