// A frame drawn again only where it changed must hold exactly the pixels of the same frame drawn whole,
// frame after frame, whatever moved, came, went, overlapped or was clipped.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "engine/render/graphics.h"
#include "engine/render/render_device.h"
#include "engine/render/texture.h"
#include "tests/support/game_harness.h"
#include "tutorials/tutorial_canvas.h"

using namespace engine;

namespace {

// Noisy pixels with every alpha from clear to opaque, so that any misplaced or twice-blended pixel
// shows.
std::shared_ptr<Texture> NoisyTexture(int w, int h, uint32_t seed, bool opaque) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = static_cast<uint8_t>(rng());
    px[i + 1] = static_cast<uint8_t>(rng());
    px[i + 2] = static_cast<uint8_t>(rng());
    px[i + 3] = opaque ? 255 : static_cast<uint8_t>(rng());
  }
  return Texture::FromPixels(w, h, std::move(px));
}

int64_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return static_cast<int64_t>(i / 4);
  return -1;
}

}  // namespace

TEST(PartialRedraw, EveryFrameMatchesTheWholeRedrawByteForByte) {
  constexpr int W = 360, H = 640;
  auto whole = RenderDevice::Offscreen(W, H);
  auto part = RenderDevice::Offscreen(W, H);
  ASSERT_TRUE(whole && part);
  whole->SetPartialRedraws(false);
  auto backdrop = NoisyTexture(48, 80, 1, true);
  auto plank = NoisyTexture(60, 14, 2, false);
  auto hand = NoisyTexture(30, 38, 3, false);
  auto label = NoisyTexture(40, 12, 4, false);
  auto guest = NoisyTexture(24, 24, 5, false);
  const Rect viewport(20, 400, 150, 120);
  std::mt19937 labelRng(9);

  auto drawFrame = [&](RenderDevice& d, int f) {
    d.BeginFrame();
    d.SetClip(nullptr);
    d.Clear(Color(0.1f, 0.2f, 0.3f, 1));
    // Backdrop over part of the screen only, so the clear shows around it.
    d.DrawTexture(*backdrop, Rect(0, 0, 48, 80), {W * 0.5f, H * 0.45f}, {W * 0.9f, H * 0.8f}, 0, false, false,
                  Color::White());
    // The board: overlapping, turned and tinted planks that stay.
    for (int i = 0; i < 6; ++i)
      d.DrawTexture(*plank, Rect(0, 0, 60, 14), {80.0f + i * 37, 150.0f + i * 41}, {180, 40}, i * 23.0f, i == 2,
                    false, Color(1, 1 - i * 0.1f, 1, i == 4 ? 0.6f : 1));
    // A plank swinging under the hand's path, and one sliding off the left edge.
    d.DrawTexture(*plank, Rect(0, 0, 60, 14), {150, 260}, {200, 44}, 30 + f * 1.7f, false, false, Color::White());
    d.DrawTexture(*plank, Rect(0, 0, 60, 14), {10.0f - f * 0.37f, 330}, {160, 40}, 0, false, false, Color::White());
    // A translucent fill over the board and a turned fill.
    d.FillRect(Color(0, 0, 0, 0.3f), {180, 300}, {300, 60}, 0);
    d.FillRect(Color(1, 0.5f, 0, 0.7f), {90 + f * 0.8f, 220}, {50, 20}, f * 3.0f);
    // A guest that comes for a while, and a triangle near the hand's path.
    if (f >= 12 && f < 20) d.DrawTexture(*guest, Rect(0, 0, 24, 24), {240, 200}, {48, 48}, 0, false, false, Color::White());
    std::vector<Vertex> fan{{{200, 330}, Color(0.2f, 1, 0.2f, 0.8f), {}},
                            {{260, 330}, Color(0.2f, 1, 0.2f, 0.8f), {}},
                            {{230, 380}, Color(0.2f, 0.2f, 1, 0.8f), {}}};
    d.DrawGeometry(nullptr, fan, {0, 1, 2});
    // A textured quad (a filled image), which SDL may draw as a scaled copy.
    std::vector<Vertex> quad{{{150, 250}, Color::White(), {0, 0}},
                             {{237, 250}, Color::White(), {1, 0}},
                             {{237, 291}, Color::White(), {1, 1}},
                             {{150, 291}, Color::White(), {0, 1}}};
    d.DrawGeometry(guest.get(), quad, {0, 1, 2, 0, 2, 3});
    // A scrolled list: its items move within a clip, which changes once.
    Rect clip = f < 25 ? viewport : Rect(30, 410, 120, 100);
    d.SetClip(&clip);
    for (int i = 0; i < 4; ++i)
      d.DrawTexture(*plank, Rect(0, 0, 60, 14), {95, 380.0f + i * 40 + f * 1.3f}, {140, 30}, 0, false, false,
                    Color::White());
    d.SetClip(nullptr);
    // The timer label: new pixels every few frames.
    d.DrawTexture(*label, Rect(0, 0, 40, 12), {300, 40}, {80, 24}, 0, false, false, Color::White());
    // The hand: moving by fractions of a pixel, resting now and then, half transparent over the planks.
    float t = f < 8 || f > 10 ? static_cast<float>(f) : 8.0f;
    d.DrawTexture(*hand, Rect(0, 0, 30, 38), {120 + t * 2.3f, 230 + std::sin(t * 0.4f) * 30}, {75, 95}, 0, false,
                  false, Color(1, 1, 1, f % 7 == 3 ? 0.5f : 1));
    d.SetClip(nullptr);
    return d.EndFrame(false);
  };

  int partial = 0, whole_ = 0;
  std::vector<uint8_t> a, b;
  for (int f = 0; f < 40; ++f) {
    if (f % 10 == 5) {
      std::vector<uint8_t> px(40 * 12 * 4);
      for (auto& v : px) v = static_cast<uint8_t>(labelRng());
      label->SetPixels(std::move(px));
    }
    bool drewWhole = drawFrame(*whole, f);
    bool drewPart = drawFrame(*part, f);
    EXPECT_EQ(drewWhole, drewPart) << "frame " << f;
    int w = 0, h = 0;
    ASSERT_TRUE(whole->ReadPixels(a, w, h));
    ASSERT_TRUE(part->ReadPixels(b, w, h));
    int64_t at = FirstDifference(a, b);
    ASSERT_EQ(at, -1) << "frame " << f << " differs at x " << at % W << " y " << at / W;
    if (part->RedrawnPixels() < int64_t{W} * H) ++partial;
    else ++whole_;
  }
  // Most frames repaint a part; the first, and the one whose clip changed, are drawn whole.
  EXPECT_GE(partial, 30);
  EXPECT_GE(whole_, 2);
}

TEST(PartialRedraw, LevelOneWithItsLessonMatchesTheWholeRedraw) {
  testing_support::GameHarness game({.drawEveryFrame = true, .tutorials = true});
  ASSERT_TRUE(game.WaitForBoard());
  ASSERT_TRUE(game.StepUntil([] { return TutorialCanvasController::Instance()->IsPointerShown(); }, 300));
  Graphics& g = game.app().graphics();
  RenderDevice& device = *g.device();
  int w = 0, h = 0;
  device.OutputSize(w, h);
  std::vector<uint8_t> drawn, whole;
  int partial = 0;
  // One full loop of the hand, with the timer ticking.
  for (int f = 0; f < 75; ++f) {
    game.Step();
    if (!g.DrewLastFrame()) continue;
    if (device.RedrawnPixels() < int64_t{w} * h) ++partial;
    ASSERT_TRUE(device.ReadPixels(drawn, w, h));
    g.Invalidate();
    g.Render();
    ASSERT_TRUE(device.ReadPixels(whole, w, h));
    int64_t at = FirstDifference(drawn, whole);
    ASSERT_EQ(at, -1) << "frame " << f << " differs at x " << at % w << " y " << at / w;
  }
  // The hand steps on every other frame; the first frames (the bubble popping up) are drawn whole.
  EXPECT_GT(partial, 15);
}

// A frame may let the loop rest when all it changed lies where a change was announced as paced: the
// hand stepping through its loop; not when anything else changed too, or the frame was drawn whole.
TEST(PartialRedraw, AFrameIsPacedOnlyWhenAllItChangedLiesInItsPacedRects) {
  constexpr int W = 360, H = 640;
  auto device = RenderDevice::Offscreen(W, H);
  ASSERT_TRUE(device);
  auto backdrop = NoisyTexture(48, 80, 11, true);
  auto hand = NoisyTexture(30, 38, 12, false);
  auto label = NoisyTexture(40, 12, 13, false);
  const Vec2 handSize{75, 95};
  auto handRect = [&](Vec2 c) { return Rect(c.x - handSize.x * 0.5f, c.y - handSize.y * 0.5f, handSize.x, handSize.y); };
  auto draw = [&](Vec2 handAt, float labelX) {
    device->BeginFrame();
    device->SetClip(nullptr);
    device->Clear(Color(0.1f, 0.2f, 0.3f, 1));
    device->DrawTexture(*backdrop, Rect(0, 0, 48, 80), {W * 0.5f, H * 0.5f}, {W, H}, 0, false, false, Color::White());
    device->DrawTexture(*label, Rect(0, 0, 40, 12), {labelX, 40}, {80, 24}, 0, false, false, Color::White());
    device->DrawTexture(*hand, Rect(0, 0, 30, 38), handAt, handSize, 0, false, false, Color::White());
  };
  auto endFrame = [&] { return device->EndFrame(false); };
  draw({120, 300}, 300);
  ASSERT_TRUE(device->EndFrame(true));
  EXPECT_FALSE(device->LastFramePaced()) << "a frame drawn whole";

  struct Case {
    const char* what;
    Vec2 from, to;
    float labelX;
    bool markOld, markNew;
    bool paced;
  } cases[] = {
      {"the hand steps, both places marked", {120, 300}, {126.3f, 291.7f}, 300, true, true, true},
      {"the hand steps far, both places marked", {126.3f, 291.7f}, {200, 500}, 300, true, true, true},
      {"only its new place marked", {200, 500}, {204, 496}, 300, false, true, false},
      {"a label moves as well", {204, 496}, {210, 490}, 290, true, true, false},
      {"a label moves, nothing marked", {210, 490}, {210, 490}, 280, false, false, false},
      {"nothing moves though a place was marked", {210, 490}, {210, 490}, 280, true, true, false},
  };
  for (const Case& c : cases) {
    draw(c.to, c.labelX);
    if (c.markOld) device->MarkPaced(handRect(c.from));
    if (c.markNew) device->MarkPaced(handRect(c.to));
    endFrame();
    EXPECT_EQ(device->LastFramePaced(), c.paced) << c.what;
  }
  // Marks last one frame: a later change without its own marks is not paced.
  device->MarkPaced(handRect({210, 490}));
  draw({210, 490}, 280);
  endFrame();
  draw({214, 486}, 280);
  endFrame();
  EXPECT_FALSE(device->LastFramePaced()) << "a mark kept from an unchanged frame";
}
