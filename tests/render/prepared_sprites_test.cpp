// Software frames drawn from prepared sprites must look like SDL's own scaled and turned copies, stay
// within their memory budget, and prepare nothing on a frame that shows nothing new.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "engine/render/graphics.h"
#include "engine/render/sprite_cache.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/level_controller.h"
#include "tests/support/game_harness.h"
#include "tests/support/render_fixtures.h"

using namespace engine;
using namespace testing_support;

namespace {

// Draws even when nothing changed, as these tests look at how frames are drawn, not whether.
void Redraw(Graphics& g) {
  g.Invalidate();
  g.Render();
}

struct FrameDifference {
  double meanChannel = 0;   // mean absolute difference per channel
  double farFraction = 0;   // pixels with a channel more than 48 apart
  // Of those, the ones away from every edge of the reference frame (its 3x3 block there is one
  // colour): no half-pixel offset of an edge explains them.
  double farInsideFraction = 0;
};

FrameDifference Compare(const FrameCapture& a, const FrameCapture& b) {
  FrameDifference d;
  if (a.width != b.width || a.height != b.height || a.rgba.empty()) return {255, 1};
  uint64_t sum = 0, far = 0, farInside = 0;
  auto flat = [&](int x, int y) {
    size_t centre = (static_cast<size_t>(y) * b.width + x) * 4;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int nx = std::clamp(x + dx, 0, b.width - 1), ny = std::clamp(y + dy, 0, b.height - 1);
        size_t n = (static_cast<size_t>(ny) * b.width + nx) * 4;
        for (int c = 0; c < 3; ++c)
          if (std::abs(b.rgba[n + c] - b.rgba[centre + c]) > 8) return false;
      }
    return true;
  };
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      int diff = std::abs(a.rgba[i + c] - b.rgba[i + c]);
      sum += diff;
      worst = std::max(worst, diff);
    }
    if (worst > 48) {
      ++far;
      int pixel = static_cast<int>(i / 4);
      if (flat(pixel % b.width, pixel / b.width)) ++farInside;
    }
  }
  size_t pixels = a.rgba.size() / 4;
  d.meanChannel = static_cast<double>(sum) / (pixels * 3.0);
  d.farFraction = static_cast<double>(far) / pixels;
  d.farInsideFraction = static_cast<double>(farInside) / pixels;
  return d;
}

// The frame drawn both ways from the same scene: by SDL, then from pictures sampled straight into the
// frame (first frames) and from kept pictures (later frames). The kept one is saved next to the test
// binary as name.png, SDL's as name_sdl.png.
void ExpectSameBothWays(Graphics& g, const std::string& name) {
  RenderDevice& device = *g.device();
  auto capture = [&] {
    Redraw(g);
    FrameCapture f;
    device.ReadPixels(f.rgba, f.width, f.height);
    return f;
  };
  device.SetPreparedSprites(false);
  FrameCapture direct = capture();
  device.SetPreparedSprites(true);
  FrameCapture sampled = capture();
  for (int i = 1; i < SpriteCache::kSteadyFrames; ++i) Redraw(g);
  ASSERT_GT(device.Prepared()->Count(), 0u);
  FrameCapture kept = capture();
  kept.SavePng(OutputPath(name + ".png"));
  direct.SavePng(OutputPath(name + "_sdl.png"));
  for (const FrameCapture* f : {&sampled, &kept}) {
    FrameDifference d = Compare(*f, direct);
    // Edges of turned sprites land up to half a pixel apart (a share of the frame that grows with the
    // planks on the board); everything else is a rounding apart.
    EXPECT_LT(d.meanChannel, 3.0) << name << (f == &kept ? " kept" : " sampled");
    EXPECT_LT(d.farInsideFraction, 0.0005) << name << (f == &kept ? " kept" : " sampled");
  }
  EXPECT_EQ(Compare(sampled, kept).farFraction, 0.0) << name;
}

SpriteRenderer* AddSprite(SpritePtr sprite, Vec3 position, float degrees, Vec2 scale, Color tint, int order) {
  GameObject* go = GameObject::Create("sprite");
  go->transform().SetPosition(position);
  go->transform().SetEulerAngles({0, 0, degrees});
  go->transform().SetLocalScale({scale.x, scale.y, 1});
  auto* r = go->AddComponent<SpriteRenderer>();
  r->SetSprite(std::move(sprite));
  r->SetColor(tint);
  r->SetSortingOrder(order);
  return r;
}

}  // namespace

TEST(PreparedSprites, ScaledTurnedTintedAndSlicedDrawsMatchSdl) {
  auto app = MakeHeadlessApp(720, 1280);
  ASSERT_TRUE(app);
  MakeCamera(6.4f, Color::Hex(0x26324A));
  // A stretched background far larger than the screen, as the board's is.
  AddSprite(MakeSquareSprite(64, Color::Hex(0x3A4F8C)), {0.3f, 0.2f, 5}, 0, {30, 34}, Color::White(), -10);
  SpritePtr plank = MakePlankSprite(320, 72, Color::Hex(0xF39C12));
  const float angles[] = {0, 7.3f, 33, 45, 90, 121.5f, 180, 270, -12};
  for (int i = 0; i < 9; ++i) {
    Vec2 scale = i % 3 == 0 ? Vec2{1, 1} : (i % 3 == 1 ? Vec2{0.6f, 0.6f} : Vec2{1.7f, 1.3f});
    Color tint = i % 2 ? Color::Hex(0x8FD3FF) : Color(1, 1, 1, i == 4 ? 0.5f : 1.0f);
    SpriteRenderer* r = AddSprite(plank, {-2.2f + (i % 3) * 2.2f, -4.5f + (i / 3) * 2.5f, 0}, angles[i], scale, tint, i);
    r->SetFlipX(i == 5);
    if (i % 4 == 0) r->AddCutout({-1.0f, 0}, 0.2f);
  }
  // Half off the screen.
  AddSprite(plank, {3.6f, 5.6f, 0}, 20, {1, 1}, Color::White(), 20);
  Canvas* canvas = MakeCanvas("ui");
  for (int i = 0; i < 3; ++i) {
    GameObject* b = MakeUiObject(canvas->gameObject(), "button", {0.5f, 0.1f + 0.12f * i}, {300.0f + 140 * i, 130});
    auto* img = b->AddComponent<Image>();
    img->SetSprite(MakeButtonSprite(Color::Hex(0x4CD964)));
    img->SetType(Image::Type::Sliced);
    if (i == 1) img->SetColor({1, 1, 1, 0.6f});
    auto* t = MakeUiObject(b, "label", {0.5f, 0.5f}, {400, 130})->AddComponent<Text>();
    t->SetFontSize(48);
    t->SetAlignment(Text::Anchor::MiddleCenter);
    t->SetText("Level " + std::to_string(i + 1));
  }
  app->StepFrame();
  ExpectSameBothWays(app->graphics(), "prepared_scene");
}

// Level 1, the densest shipped stage, and that stage with a plank caught mid-swing.
TEST(PreparedSprites, GameFramesMatchSdl) {
  {
    GameHarness game;
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(game.WaitForBoard());
    game.Step(240);  // past the loading screen's fade
    ExpectSameBothWays(game.app().graphics(), "prepared_level1");
  }
  GameHarness game(GameHarnessOptions{.database = LargestShippedStage()});
  ASSERT_TRUE(game.Ok());
  ASSERT_TRUE(game.WaitForBoard());
  game.Step(240);
  ExpectSameBothWays(game.app().graphics(), "prepared_dense");
  auto& planks = LevelController::GetStageLoader()->Planks;
  ASSERT_FALSE(planks.empty());
  for (size_t i = 0; i < planks.size(); ++i) {
    Transform& t = planks[i]->gameObject()->transform();
    t.SetEulerAngles({0, 0, t.EulerAngles().z + 11.3f + 7.0f * i});
  }
  ExpectSameBothWays(game.app().graphics(), "prepared_swing");
}

TEST(PreparedSprites, CacheKeepsWhatStaysWithinItsBudgetAndNotWhatMovesOn) {
  auto app = MakeHeadlessApp(720, 1280);
  ASSERT_TRUE(app);
  MakeCamera(6.4f, Color::Black());
  SpritePtr plank = MakePlankSprite(320, 72, Color::Hex(0xF39C12));
  SpriteRenderer* r = AddSprite(plank, {0, 0, 0}, 10, {1, 1}, Color::White(), 0);
  Graphics& g = app->graphics();
  RenderDevice& device = *g.device();
  device.SetPreparedSprites(true);
  const_cast<SpriteCache*>(device.Prepared())->SetBudget(1u << 20);
  const SpriteCache& cache = *device.Prepared();
  for (int i = 0; i < SpriteCache::kSteadyFrames; ++i) Redraw(g);
  uint64_t builds = cache.Builds();
  EXPECT_EQ(builds, 1u) << "kept once it has stayed for a few frames";
  Redraw(g);
  EXPECT_EQ(cache.Builds(), builds) << "a steady frame prepares nothing";
  // A screen at rest for long draws nothing, and its pictures stay for when it changes.
  for (uint64_t i = 0; i < SpriteCache::kIdleFrames * 2; ++i) g.Render();
  EXPECT_FALSE(g.DrewLastFrame());
  Redraw(g);
  EXPECT_EQ(cache.Builds(), builds) << "kept through a long rest";

  // Turning every frame: each angle is drawn once and never kept.
  for (int i = 1; i <= 60; ++i) {
    r->transform()->SetEulerAngles({0, 0, 10 + i * 1.7f});
    Redraw(g);
  }
  EXPECT_EQ(cache.Builds(), builds);

  // Resting at one angle after another: old angles go once the budget is reached.
  const size_t onePicture = 400 * 400 * 4;
  for (int i = 0; i < 40; ++i) {
    r->transform()->SetEulerAngles({0, 0, i * 4.1f});
    for (int k = 0; k < SpriteCache::kSteadyFrames; ++k) Redraw(g);
    EXPECT_LE(cache.Bytes(), (1u << 20) + onePicture);
  }
  EXPECT_GE(cache.Builds(), builds + 40);
  EXPECT_GE(cache.Count(), 1u);

  // A dead texture leaves nothing behind.
  Destroy(r->gameObject());
  plank.reset();
  app->StepFrame();
  Redraw(g);
  EXPECT_EQ(cache.Count(), 0u);
}

TEST(PreparedSprites, BlendingMatchesPremultipliedOverForEveryWidth) {
  std::mt19937 rng(7);
  // Mostly covered rows too (a plank's face), where whole groups of pixels are opaque.
  bool mostlyOpaque = false;
  auto pixel = [&rng, &mostlyOpaque] {
    uint32_t a = mostlyOpaque ? (rng() % 8 == 0 ? rng() % 256 : 255)
                              : (rng() % 4 == 0 ? 0 : (rng() % 3 == 0 ? 255 : rng() % 256));
    auto c = [&] { return a ? rng() % (a + 1) : 0; };
    return a << 24 | c() << 16 | c() << 8 | c();
  };
  for (bool opaqueRows : {false, true})
  for (int width = 1; width <= 9; ++width)
    for (int alpha : {255, 200, 1}) {
      mostlyOpaque = opaqueRows;
      std::vector<uint32_t> src(width * 2), dst(width * 2), want(width * 2);
      for (int i = 0; i < width * 2; ++i) {
        src[i] = pixel();
        dst[i] = rng() | 0xFF000000u;
        uint32_t s = src[i], out = 0;
        uint32_t sa = ((s >> 24) * alpha + 127) / 255;
        for (int shift = 0; shift < 32; shift += 8) {
          uint32_t sc = (((s >> shift) & 255) * alpha + 127) / 255;
          uint32_t dc = (dst[i] >> shift) & 255;
          out |= std::min<uint32_t>(255, sc + (dc * (255 - sa) + 127) / 255) << shift;
        }
        want[i] = out;
      }
      BlendRows(dst.data(), width, src.data(), width, width, 2, static_cast<uint8_t>(alpha), false);
      for (int i = 0; i < width * 2; ++i)
        for (int shift = 0; shift < 32; shift += 8)
          ASSERT_LE(std::abs(static_cast<int>((dst[i] >> shift) & 255) - static_cast<int>((want[i] >> shift) & 255)), 1)
              << "width " << width << " alpha " << alpha << " pixel " << i;
    }
}

TEST(PreparedSprites, ABackdropCoversWindowsWiderAndTallerThanItsPicture) {
  for (Vec2 window : {Vec2{1600, 400}, Vec2{300, 1400}}) {
    auto app = MakeHeadlessApp(static_cast<int>(window.x), static_cast<int>(window.y));
    ASSERT_TRUE(app);
    MakeCamera(3.0f, Color::Black());
    SpriteRenderer* backdrop = AddSprite(MakeSquareSprite(64, Color::Hex(0x3A4F8C)), {0.4f, -0.3f, 0}, 0,
                                         {5, 5}, Color::White(), 0);
    backdrop->SetCoverView(true);
    Graphics& g = app->graphics();
    Redraw(g);
    FrameCapture frame = g.CaptureFrame();
    for (Vec2 corner : {Vec2{0, 0}, Vec2{window.x - 1, 0}, Vec2{0, window.y - 1}, Vec2{window.x - 1, window.y - 1}})
      EXPECT_LE(frame.At(static_cast<int>(corner.x), static_cast<int>(corner.y)).MaxDifference({0x3A, 0x4F, 0x8C, 255}), 2)
          << window.x << "x" << window.y << " corner " << corner.x << "," << corner.y;
  }
}

TEST(PreparedSprites, TheClearIsLeftOutOnlyUnderAnOpaqueBackdropOverTheWholeFrame) {
  auto app = MakeHeadlessApp(200, 300);
  ASSERT_TRUE(app);
  const Color32 clear{0x20, 0x30, 0x40, 255}, backdrop{0xC0, 0x60, 0x20, 255};
  MakeCamera(3.0f, Color::Hex(0x203040));
  SpriteRenderer* r = AddSprite(MakeSquareSprite(64, Color::Hex(0xC06020)), {0, 0, 0}, 0, {1, 1}, Color::White(), 0);
  r->SetCoverView(true);
  Graphics& g = app->graphics();
  // Kept pictures first: the clear is left out under them from here on.
  auto drawn = [&g] {
    for (int i = 0; i <= SpriteCache::kSteadyFrames; ++i) Redraw(g);
    FrameCapture f;
    g.device()->ReadPixels(f.rgba, f.width, f.height);
    return f;
  };
  ASSERT_LE(drawn().At(5, 5).MaxDifference(backdrop), 2);
  struct Case {
    const char* what;
    std::function<void()> apply;
  };
  // Each leaves part of the frame to the clear, which must then be there, not the last frame's pixels.
  const Case cases[] = {
      {"translucent", [&] { r->SetColor({1, 1, 1, 0.5f}); }},
      {"moved aside",
       [&] {
         r->SetColor(Color::White());
         r->SetCoverView(false);
         r->transform()->SetLocalScale({20, 20, 1});
         r->transform()->SetPosition({-8.0f, 0, 0});
       }},
  };
  for (const Case& c : cases) {
    c.apply();
    Color32 corner = drawn().At(199, 150);
    if (std::string(c.what) == "translucent")
      EXPECT_LE(corner.MaxDifference({0x70, 0x48, 0x30, 255}), 3) << c.what;
    else
      EXPECT_LE(corner.MaxDifference(clear), 1) << c.what;
  }
}

TEST(FrameSkipping, OnlyAChangedFrameIsDrawnAgain) {
  auto app = MakeHeadlessApp(360, 640);
  ASSERT_TRUE(app);
  MakeCamera(3.2f, Color::Black());
  auto texture = Texture::Solid(32, 32, {200, 40, 40, 255});
  SpriteRenderer* r = AddSprite(Sprite::Create(texture), {0, 0, 0}, 0, {1, 1}, Color::White(), 0);
  Canvas* canvas = MakeCanvas("ui");
  auto* label = MakeUiObject(canvas->gameObject(), "label", {0.5f, 0.9f}, {400, 100})->AddComponent<Text>();
  label->SetText("1:00");
  Graphics& g = app->graphics();
  app->StepFrame();  // lays the canvas out
  FrameCapture first = g.CaptureFrame();
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"moved", [&] { r->transform()->SetPosition({0.3f, 0, 0}); }},
      {"turned", [&] { r->transform()->SetEulerAngles({0, 0, 12}); }},
      {"tinted", [&] { r->SetColor({1, 1, 1, 0.5f}); }},
      {"text", [&] { label->SetText("0:59"); }},
      {"pixels", [&] { texture->SetPixels(std::vector<uint8_t>(32 * 32 * 4, 255)); }},
      {"invalidated", [&] { g.Invalidate(); }},
  };
  ASSERT_TRUE(g.DrawEveryFrame());
  for (const Change& c : changes) {
    app->StepFrame();
    EXPECT_FALSE(g.DrewLastFrame()) << "unchanged before " << c.what;
    c.apply();
    app->StepFrame();
    EXPECT_TRUE(g.DrewLastFrame()) << c.what;
  }
  // A kept frame still reads back as drawn.
  app->StepFrame();
  EXPECT_FALSE(g.DrewLastFrame());
  FrameCapture kept = g.CaptureFrame();
  EXPECT_GT(Compare(kept, first).farFraction, 0.0) << "the changes show";
}

TEST(PreparedSprites, PicturesSharingTheCacheBlockNeverOverlap) {
  // Pictures of many sizes come and go in a small cache: each kept one must still hold exactly what
  // its placement prepares, and room given back must serve a picture as large as the whole block. With
  // big pictures, the pages of rooms given back are handed to the system while their neighbours live.
  std::vector<uint8_t> rgba(64 * 64 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 37 + 11);
  Texture tex(64, 64, std::move(rgba));
  struct Case {
    size_t budget;
    int side;  // largest picture side, plus 8
    int whole;
  };
  for (const Case& c : {Case{256 * 1024, 60, 256}, Case{2048 * 1024, 300, 724}}) {
    SCOPED_TRACE(c.side);
    const size_t budget = c.budget;
    SpriteCache cache(budget);
    auto placement = [&](int w, int h, int step) {
      SpritePlacement p;
      p.texture = &tex;
      p.version = tex.Version();
      p.srcW = p.srcH = 64;
      p.dstW = w, p.dstH = h;
      p.angleStep = step;
      TurnedBox(w, h, step, p.winW, p.winH);
      return p;
    };
    auto matches = [](const SpritePlacement& p, const PreparedPicture& pic) {
      std::vector<uint32_t> fresh(static_cast<size_t>(p.winW) * p.winH);
      PrepareSprite(p, fresh.data());
      return pic.width == p.winW && pic.height == p.winH && std::equal(fresh.begin(), fresh.end(), pic.pixels);
    };
    std::mt19937 rng(5);
    std::vector<SpritePlacement> kept;
    for (int frame = 0; frame < 300; ++frame) {
      cache.BeginFrame();
      for (int k = 0; k < 3; ++k) {
        SpritePlacement p = placement(8 + static_cast<int>(rng() % c.side), 8 + static_cast<int>(rng() % (c.side * 5 / 6)),
                                      static_cast<int>(rng() % 2 ? 0 : rng() % kSpriteAngleSteps));
        cache.Get(p);
        kept.push_back(p);
      }
      if (kept.size() > 6) kept.erase(kept.begin(), kept.begin() + 3);
      for (const SpritePlacement& p : kept) ASSERT_TRUE(matches(p, cache.Get(p))) << "frame " << frame;
      EXPECT_LE(cache.Bytes(), budget);
    }
    // Everything from before goes idle; one picture filling the block then finds one room.
    for (uint64_t i = 0; i <= SpriteCache::kIdleFrames + 1; ++i) cache.BeginFrame();
    EXPECT_EQ(cache.Count(), 0u);
    SpritePlacement whole = placement(c.whole, c.whole, 0);
    ASSERT_TRUE(cache.GetSteady(whole) == nullptr);
    cache.BeginFrame();
    cache.GetSteady(whole);
    cache.BeginFrame();
    const PreparedPicture* pic = cache.GetSteady(whole);
    ASSERT_NE(pic, nullptr) << "room given back was merged again";
    EXPECT_TRUE(matches(whole, *pic));
  }
}

TEST(PreparedSprites, EveryPlacementDrawnOnSteadyFramesIsKept) {
  // A page of a few hundred pictures at rest: each is asked for on every frame, so after the steady
  // frames every one is kept and copied, whatever their hashes share.
  Texture tex(32, 32, std::vector<uint8_t>(32 * 32 * 4, 200));
  SpriteCache cache(64u << 20);
  std::vector<SpritePlacement> page;
  for (int w = 1; w <= 20; ++w)
    for (int h = 1; h <= 20; ++h) {
      SpritePlacement p;
      p.texture = &tex;
      p.version = tex.Version();
      p.srcW = p.srcH = 32;
      p.dstW = p.winW = w;
      p.dstH = p.winH = h;
      page.push_back(p);
    }
  for (int frame = 0; frame < SpriteCache::kSteadyFrames; ++frame) {
    cache.BeginFrame();
    for (const SpritePlacement& p : page) cache.GetSteady(p);
  }
  EXPECT_EQ(cache.Count(), page.size());
  cache.BeginFrame();
  const uint64_t misses = cache.Misses();
  for (const SpritePlacement& p : page) EXPECT_NE(cache.GetSteady(p), nullptr);
  EXPECT_EQ(cache.Misses(), misses);
}

TEST(PreparedSprites, ASpriteFlippingBetweenTwoSizesAsItMovesIsKeptInBoth) {
  // Rounded at both edges, a sprite moving by fractions of a pixel is a pixel wider on every other
  // frame; a turning one never shows an angle twice.
  Texture tex(32, 32, std::vector<uint8_t>(32 * 32 * 4, 200));
  SpriteCache cache(8u << 20);
  auto placement = [&](int w, int step) {
    SpritePlacement p;
    p.texture = &tex;
    p.version = tex.Version();
    p.srcW = p.srcH = 32;
    p.dstW = p.winW = w;
    p.dstH = p.winH = 40;
    p.angleStep = step;
    return p;
  };
  // The wider size shows on one frame in every several.
  for (int frame = 0; frame < 12 * SpriteCache::kSteadyFrames; ++frame) {
    cache.BeginFrame();
    cache.GetSteady(placement(frame % 12 == 0 ? 75 : 74, 0));
    cache.GetSteady(placement(60, 100 + frame));
  }
  cache.BeginFrame();
  EXPECT_NE(cache.Touch(placement(74, 0)), nullptr);
  EXPECT_NE(cache.Touch(placement(75, 0)), nullptr);
  EXPECT_EQ(cache.Count(), 2u) << "no angle of the turning one is kept";
}

TEST(PreparedSprites, WhatAnOpaquePageOverTheScreenHidesIsNotDrawnButStaysKept) {
  auto app = MakeHeadlessApp(360, 640);
  ASSERT_TRUE(app);
  MakeCamera(3.2f, Color::Hex(0x26324A));
  SpritePtr plank = MakePlankSprite(320, 72, Color::Hex(0xF39C12));
  AddSprite(plank, {0, 1, 0}, 20, {1, 1}, Color::White(), 0);
  SpriteRenderer* turning = AddSprite(plank, {0, -1, 0}, 0, {1, 1}, Color::White(), 1);
  Canvas* canvas = MakeCanvas("page");
  auto* cover = MakeUiObject(canvas->gameObject(), "cover", {0.5f, 0.5f}, {1200, 2100})->AddComponent<Image>();
  cover->SetSprite(MakeSquareSprite(16, Color::Hex(0x6A5BD6)));
  auto* button = MakeUiObject(canvas->gameObject(), "button", {0.5f, 0.3f}, {500, 140})->AddComponent<Image>();
  button->SetSprite(MakeButtonSprite(Color::Hex(0x4CD964)));
  button->SetType(Image::Type::Sliced);
  Graphics& g = app->graphics();
  RenderDevice& device = *g.device();
  app->StepFrame();
  // Looks as SDL draws the whole scene, cover and all.
  ExpectSameBothWays(g, "prepared_covered");

  // The world under the cover: kept once steady while the cover is see-through, then hidden.
  cover->SetColor({1, 1, 1, 0.5f});
  for (int i = 0; i < SpriteCache::kSteadyFrames; ++i) Redraw(g);
  const SpriteCache& cache = *device.Prepared();
  const uint64_t builds = cache.Builds();
  cover->SetColor(Color::White());
  for (uint64_t i = 0; i < SpriteCache::kIdleFrames * 2; ++i) {
    turning->transform()->SetEulerAngles({0, 0, 3.0f * static_cast<float>(i)});
    Redraw(g);
    ASSERT_EQ(device.SampledPixels(), 0) << "a turning plank under the cover is not drawn, frame " << i;
  }
  EXPECT_EQ(cache.Builds(), builds);
  FrameCapture covered = g.CaptureFrame();
  EXPECT_LE(covered.At(180, 100).MaxDifference({0x6A, 0x5B, 0xD6, 255}), 2);

  // Uncovered again: what rested under it is copied from the pictures kept all along.
  turning->gameObject()->SetActive(false);
  cover->SetColor({1, 1, 1, 0.5f});
  Redraw(g);
  EXPECT_EQ(cache.Builds(), builds);
  EXPECT_EQ(device.SampledPixels(), 0);
  // A see-through or clipped cover hides nothing: the frame matches SDL's.
  ExpectSameBothWays(g, "prepared_see_through_cover");
}

TEST(PreparedSprites, WhatTheBoardPaintsOverIsLeftOutAndTheFrameStaysTheSame) {
  GameHarness game(GameHarnessOptions{.database = LargestShippedStage()});
  ASSERT_TRUE(game.Ok());
  ASSERT_TRUE(game.WaitForBoard());
  game.Step(240);
  Graphics& g = game.app().graphics();
  RenderDevice& device = *g.device();
  auto frame = [&](bool occlusion) {
    device.SetOcclusion(occlusion);
    for (int i = 0; i <= SpriteCache::kSteadyFrames; ++i) Redraw(g);
    FrameCapture f;
    device.ReadPixels(f.rgba, f.width, f.height);
    return f;
  };
  for (const char* scene : {"settled", "turned"}) {
    if (std::string(scene) == "turned")
      for (PlankBehavior* plank : LevelController::GetStageLoader()->Planks) {
        Transform& t = plank->gameObject()->transform();
        t.SetEulerAngles({0, 0, t.EulerAngles().z + 9.7f});
      }
    FrameCapture whole = frame(false);
    EXPECT_EQ(device.OccludedPixels(), 0) << scene;
    FrameCapture culled = frame(true);
    // The background under the board, most of the screen.
    EXPECT_GT(device.OccludedPixels(), whole.width * whole.height / 4) << scene;
    EXPECT_TRUE(culled.rgba == whole.rgba) << scene;
  }
}
