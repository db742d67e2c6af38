/*
 * Paints a picture, saves it as PNG and loads it back through Assets, checking pixels, cache
 * sharing, sprite size and the handling of a missing file.
 */
#include "engine/render/asset_cache.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/log.h"
#include "engine/platform/asset_path.h"
#include "engine/render/painter.h"
#include "tests/support/render_fixtures.h"
#include "tests/support/test_runtime.h"

using namespace engine;

TEST(Assets, PngRoundTripSharedCopiesAndLoggedFailures) {
  Runtime rt{testing_support::VirtualOptions()};
  Painter p(8, 4);
  Path left;
  left.Rectangle(0, 0, 4, 4);
  p.Fill(left, Color(0, 0.5f, 1, 0.75f));
  std::string path = testing_support::OutputPath("asset_roundtrip.png");
  ASSERT_TRUE(p.SavePng(path));

  TexturePtr t = Assets::LoadTexture(path);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Width(), 8);
  // The fill scales to 0, 128, 255 and 191 (0.75 * 255 = 191.25); one level of rounding is
  // allowed.
  EXPECT_LE(t->GetPixel(1, 1).MaxDifference({0, 128, 255, 191}), 1);
  EXPECT_EQ(t->GetPixel(6, 1).a, 0);
  EXPECT_EQ(Assets::LoadTexture(path), t);
  SpritePtr a = Assets::LoadSprite(path, 50);
  EXPECT_EQ(Assets::LoadSprite(path, 50), a);
  // Pixels per unit is part of what identifies a cached sprite.
  EXPECT_NE(Assets::LoadSprite(path, 100), a);
  // 8 x 4 pixels at 50 per unit give 0.16 x 0.08.
  EXPECT_EQ(a->WorldSize(), (Vec2{0.16f, 0.08f}));
  std::remove(path.c_str());

  LogCapture log;
  EXPECT_EQ(Assets::LoadTexture("images/missing.png"), nullptr);
  EXPECT_EQ(Assets::LoadTexture("images/missing.png"), nullptr);
  EXPECT_EQ(log.Count("missing.png"), 1);  // a failure is remembered, not retried every frame
  EXPECT_NE(AssetPath("fonts/Lato-Black.ttf").find("assets/fonts/Lato-Black.ttf"), std::string::npos);
}
