// Layout groups, the mouse wheel over scroll views, safe-area anchors and the back key.
#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/scroll_rect.h"
#include "tests/support/render_fixtures.h"

using namespace engine;
using namespace testing_support;

namespace {
// Screen and canvas are both 400x400, so one canvas unit is one pixel.
struct Widgets : ::testing::Test {
  std::unique_ptr<App> app = MakeHeadlessApp(400, 400);
  Canvas* canvas = nullptr;
  void SetUp() override {
    ASSERT_TRUE(app);
    canvas = MakeCanvas("c", {400, 400});
  }
};
}  // namespace

TEST_F(Widgets, ARowIsCentredAndAColumnRunsDownSkippingHiddenChildren) {
  GameObject* row = MakeUiObject(canvas->gameObject(), "row", {0.5f, 0.5f}, {400, 50}, {200, 200});
  auto* h = row->AddComponent<LayoutGroup>();
  h->spacing = 10;
  RectTransform* a = MakeUiObject(row, "a", {0, 0}, {40, 40})->GetComponent<RectTransform>();
  GameObject* hidden = MakeUiObject(row, "hidden", {0, 0}, {500, 40});
  RectTransform* b = MakeUiObject(row, "b", {0, 0}, {20, 20})->GetComponent<RectTransform>();
  hidden->SetActive(false);
  app->StepFrame();
  // 40 + 10 + 20: the hidden child adds neither its 500 nor a second gap.
  EXPECT_FLOAT_EQ(h->ContentLength(), 70);
  // The 70 units are centred and run from -35 to 35, which puts the middle of a at -35 + 20 = -15
  // and the middle of b at -35 + 40 + 10 + 10 = 25.
  EXPECT_FLOAT_EQ(a->AnchoredPosition().x, -15);
  EXPECT_FLOAT_EQ(b->AnchoredPosition().x, 25);

  h->axis = LayoutGroup::Axis::Vertical;
  h->paddingTop = 5;
  app->StepFrame();
  // Down the column the numbers are top edges: a starts below the padding at -5, b at -5 - 40 - 10
  // = -55.
  EXPECT_FLOAT_EQ(a->AnchoredPosition().y, -5);
  EXPECT_FLOAT_EQ(b->AnchoredPosition().y, -55);
}

TEST_F(Widgets, TheWheelScrollsTheViewUnderThePointerWithinItsEnds) {
  ScrollRect* scroll = MakeScrollView(canvas->gameObject(), {400, 400}, 1000);
  RectTransform* crt = scroll->Content();
  scroll->SetScrollSensitivity(100);
  app->StepFrame();
  ASSERT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4f);
  // The pointer has to be over the view first, because the wheel event carries no position.
  app->input().QueuePointerMove({200, 200});
  app->input().QueueScroll(-2);  // towards the user: further down the list
  app->StepFrame();
  // Two notches at a sensitivity of 100 move the content 200 units.
  EXPECT_NEAR(crt->AnchoredPosition().y, 200, 1e-3f);
  app->input().QueueScroll(-50);
  app->StepFrame();
  // 1000 units of content in a view of 400 leave 600 to scroll, however far the wheel is turned.
  EXPECT_NEAR(crt->AnchoredPosition().y, 600, 1e-3f) << "stops at the bottom end";
  app->input().QueueScroll(50);
  app->StepFrame();
  EXPECT_NEAR(crt->AnchoredPosition().y, 0, 1e-3f) << "and at the top end";
}

TEST_F(Widgets, TheBackKeyIsSeenForOneFramePerPress) {
  InputSystem& input = app->input();
  // Both presses are queued before a single step, yet each gets a frame of its own; they are not
  // merged into one.
  input.QueueBack();
  input.QueueBack();
  app->StepFrame();
  EXPECT_TRUE(input.WasBackPressedThisFrame());
  app->StepFrame();
  EXPECT_TRUE(input.WasBackPressedThisFrame());
  app->StepFrame();
  EXPECT_FALSE(input.WasBackPressedThisFrame());
}

TEST(SafeArea, AnchorsFollowTheSafeAreaTheConformedAxesAndABannerStrip) {
  Vec2 screen{1000, 2000};
  Rect notch{0, 100, 1000, 1800};
  SafeAreaAnchors a = ComputeSafeAreaAnchors(notch, screen, true, true);
  ASSERT_TRUE(a.valid);
  // The notch area spans 100 to 1900 of 2000, hence 0.05 and 0.95.
  EXPECT_FLOAT_EQ(a.min.y, 0.05f);
  EXPECT_FLOAT_EQ(a.max.y, 0.95f);
  SafeAreaAnchors full = ComputeSafeAreaAnchors(notch, screen, true, false, 90);
  // With the vertical axis not conformed the area keeps the full height, and only the strip of 90
  // lifts its bottom: 90 / 2000 = 0.045.
  EXPECT_FLOAT_EQ(full.min.y, 0.045f);
  EXPECT_FLOAT_EQ(full.max.y, 1.0f);
  // An area that begins off the screen gives no usable anchors.
  EXPECT_FALSE(ComputeSafeAreaAnchors({-10, 0, 1000, 2000}, screen, true, true).valid);
}
