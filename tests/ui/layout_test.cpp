// Canvas scaling and RectTransform placement.
#include <gtest/gtest.h>

#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/render_fixtures.h"
#include "tests/support/test_runtime.h"

using namespace engine;
using namespace testing_support;

namespace {
// Compares each component separately, so a failure tells a shifted rect from one of the wrong
// size.
void ExpectRect(const Rect& got, const Rect& want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.width, want.width, tol);
  EXPECT_NEAR(got.height, want.height, tol);
}
}  // namespace

// The expected scales follow (w/1080)^(1-match) * (h/1920)^match, and the canvas size is the
// screen size divided by that scale. For 1536x2048 at match 1 the scale is 2048/1920 = 1.0667,
// which gives 1536/1.0667 = 1440 by 1920.
TEST(CanvasScaling, MatchesWidthHeightOrABlend) {
  Runtime rt{VirtualOptions()};
  Canvas* canvas = MakeCanvas("c");
  struct Case {
    int w, h;
    float match;
    float scale;
    Vec2 size;
  };
  const Case cases[] = {
      {720, 1280, 0, 2.0f / 3.0f, {1080, 1920}},
      {1080, 1920, 0, 1, {1080, 1920}},
      {1080, 1920, 1, 1, {1080, 1920}},
      {1920, 1080, 0, 1920.0f / 1080.0f, {1080, 607.5f}},
      {1920, 1080, 1, 1080.0f / 1920.0f, {3413.333f, 1920}},
      {1920, 1080, 0.5f, 1, {1920, 1080}},  // the geometric mean of 16/9 and 9/16
      {1536, 2048, 1, 2048.0f / 1920.0f, {1440, 1920}},  // a 3:4 tablet matching height
  };
  for (const auto& c : cases) {
    // One canvas serves every row and no frame runs before the checks, so the scale and size must
    // already reflect the new resolution and match when read.
    Screen::SetResolution(c.w, c.h);
    canvas->SetMatchWidthOrHeight(c.match);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match));
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
    EXPECT_NEAR(canvas->Size().x, c.size.x, 0.01f);
    EXPECT_NEAR(canvas->Size().y, c.size.y, 0.01f);
    // A centred element keeps its canvas size and lands in the screen centre.
    GameObject* box = MakeUiObject(canvas->gameObject(), "box", {0.5f, 0.5f}, {200, 100});
    Rect screen = box->GetComponent<RectTransform>()->ScreenRect();
    // Canvas units become pixels through the scale: at 720x1280 the 200 wide box covers 133.33
    // pixels.
    EXPECT_NEAR(screen.width, 200 * c.scale, 0.01f);
    EXPECT_NEAR(screen.Center().x, c.w * 0.5f, 0.01f);
    EXPECT_NEAR(screen.Center().y, c.h * 0.5f, 0.01f);
    // Each row makes its own box, so this one is destroyed and a frame stepped before the next
    // resolution.
    Destroy(box);
    rt.Step();
  }
}

TEST(RectTransformLayout, AnchorsPivotsAndOffsets) {
  Runtime rt{VirtualOptions()};
  Screen::SetResolution(1080, 1920);
  Canvas* canvas = MakeCanvas("c");
  // The centre is the canvas middle plus the offset, (540 + 100, 960 + 50) = (640, 1010), and
  // every expected rect below builds on it.
  GameObject* panel = MakeUiObject(canvas->gameObject(), "panel", {0.5f, 0.5f}, {600, 400}, {100, 50});
  // Size is the anchor span times the panel size plus sizeDelta, and the pivot sits at the anchor
  // point plus position. In the top-left row the pivot lands at (340 + 10, 1210 - 20) = (350,
  // 1190); being the top edge, it puts the bottom at 1190 - 50 = 1140. In the stretch row the
  // width is 600 - 40 = 560.
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect want;  // canvas points
  };
  // The panel covers x 340..940, y 810..1210.
  const Case cases[] = {
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 985, 100, 50}},
      {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {350, 1140, 100, 50}},
      {"bottom-right pivot", {1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 50}, {840, 810, 100, 50}},
      {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {360, 820, 560, 380}},
      {"stretch across", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 30}, {0, 80}, {340, 1040, 600, 80}},
  };
  for (const auto& c : cases) {
    GameObject* child = GameObject::Create(c.name, panel);
    auto* rt2 = child->AddComponent<RectTransform>();
    rt2->SetAnchors(c.anchorMin, c.anchorMax);
    rt2->SetPivot(c.pivot);
    rt2->SetAnchoredPosition(c.position);
    rt2->SetSizeDelta(c.sizeDelta);
    SCOPED_TRACE(c.name);
    ExpectRect(rt2->CanvasRect(), c.want);
  }
  // Stretch with margins and offsets read back.
  GameObject* inset = GameObject::Create("inset", panel);
  auto* irt = inset->AddComponent<RectTransform>();
  // An off-centre pivot shows that the margins set the edges wherever the pivot lies.
  irt->SetPivot({0.2f, 0.7f});
  // The margins run left, bottom, right, top: width 600 - 10 - 30 = 560 and height 400 - 20 - 40 =
  // 340.
  irt->Stretch(10, 20, 30, 40);
  ExpectRect(irt->CanvasRect(), {350, 830, 560, 340});
  EXPECT_NEAR(irt->OffsetMin().x, 10, 1e-3f);
  EXPECT_NEAR(irt->OffsetMax().y, -40, 1e-3f);
  // Only the right edge moves, to 940 - 50 = 890; the left stays at 350, so the width drops to
  // 540.
  irt->SetOffsetMax({-50, -40});
  ExpectRect(irt->CanvasRect(), {350, 830, 540, 340});
  // Axis 1 is vertical; the result must be 100 even though the anchors span the panel's full
  // height.
  irt->SetSizeWithCurrentAnchors(1, 100);
  EXPECT_NEAR(irt->Height(), 100, 1e-3f);
}

TEST(RectTransformLayout, ScaleAndRotationTurnAroundThePivot) {
  Runtime rt{VirtualOptions()};
  Screen::SetResolution(1080, 1920);
  Canvas* canvas = MakeCanvas("c");
  GameObject* g = MakeUiObject(canvas->gameObject(), "g", {0, 0}, {200, 100}, {300, 400});
  auto* r = g->GetComponent<RectTransform>();
  r->SetPivot({0, 0});
  g->transform().SetLocalScale({2, 0.5f, 1});
  ExpectRect(r->CanvasRect(), {300, 400, 400, 50});
  // Scale goes back to one so that the turned corners lie at the unscaled lengths of 200 and 100.
  g->transform().SetLocalScale({1, 1, 1});
  // A positive angle turns counterclockwise, taking local (x, y) to (-y, x): the bottom-right
  // corner (200, 0) goes to (0, 200), which is (300, 600) on the canvas.
  g->transform().SetLocalEulerAngles({0, 0, 90});
  auto corners = r->CanvasCorners();
  EXPECT_NEAR(corners[0].x, 300, 1e-3f);  // the pivot stays put
  EXPECT_NEAR(corners[0].y, 400, 1e-3f);
  EXPECT_NEAR(corners[3].x, 300, 1e-3f);  // the bottom-right corner turned up
  EXPECT_NEAR(corners[3].y, 600, 1e-3f);
  // Children ride along and screen points map back to the local frame.
  GameObject* child = MakeUiObject(g, "child", {1, 0.5f}, {10, 10});  // pivot on its right edge
  // The child's centre is at (195, 50) in the parent's frame, 5 in from the right edge; turned,
  // that is (300 - 50, 400 + 195) = (250, 595).
  Rect cr = child->GetComponent<RectTransform>()->CanvasRect();
  EXPECT_NEAR(cr.Center().x, 250, 1e-3f);
  EXPECT_NEAR(cr.Center().y, 595, 1e-3f);
  Vec2 screen = canvas->CanvasToScreenPoint({250, 595});
  EXPECT_NEAR(screen.y, 1920 - 595, 1e-3f);
  EXPECT_TRUE(child->GetComponent<RectTransform>()->ContainsScreenPoint(screen));
  // Undoes both the flip of y and the rotation, measuring from the pivot, here the bottom-left
  // corner.
  Vec2 local = r->ScreenToLocalPoint(screen);
  EXPECT_NEAR(local.x, 195, 1e-3f);
  EXPECT_NEAR(local.y, 50, 1e-3f);
}

TEST(ImageLayout, PreserveAspectFitsInsideTheRectAroundThePivot) {
  Runtime rt{VirtualOptions()};
  auto* img = GameObject::Create("i")->AddComponent<Image>();
  img->SetSprite(MakeSquareSprite(50, Color::White(), 100));
  Rect wide{-100, -25, 200, 50};  // pivot at the centre
  ExpectRect(img->DrawnRect(wide), wide);
  img->SetPreserveAspect(true);
  // The square sprite takes the shorter side, 50, and keeps the pivot's fraction of the rect:
  // 100/200 = 0.5 across, so x starts at -25.
  ExpectRect(img->DrawnRect(wide), {-25, -25, 50, 50});
  ExpectRect(img->DrawnRect({0, 0, 40, 100}), {0, 0, 40, 40});  // pivot bottom-left: stays at the bottom
  EXPECT_EQ(img->NativeSize(), (Vec2{50, 50}));
}
