/*
 * Checks UI animations by stepping a runtime in frames of 0.1 s and reading back the panel's
 * position, size, scale and colour. A factory call configures an animation component on the
 * target's object, Play starts it, and stepped frames move the value, so expected figures follow
 * from the frame count. Later tests cover the scale pulse, mesh gradient and safe-area insets.
 */
#include "framework/ui_animation/ui_animation.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/ui_animation/safe_area.h"
#include "framework/ui_animation/ui_button_scale.h"
#include "framework/ui_animation/ui_custom_gradient.h"
#include "tests/support/test_runtime.h"

using namespace engine;

namespace {
// Members are built in declaration order, so the runtime and log capture exist before the panel,
// and the runtime is torn down last.
struct UiAnim : ::testing::Test {
  Runtime rt{testing_support::VirtualOptions(0.1f)};
  LogCapture log;
  GameObject* obj = GameObject::Create("Panel");
  RectTransform* rect = obj->AddComponent<RectTransform>();
};
}  // namespace

TEST_F(UiAnim, StylesGiveTheirProgress) {
  UIAnimation* a = UIAnimation::PositionX(rect, 0, 100, 1);
  const struct {
    AnimationStyle style;
    // Progress halfway through; the values match cubic easing, 0.5^3 = 0.125 going in and 1 -
    // 0.125 = 0.875 going out.
    float half;
  } cases[] = {{AnimationStyle::Linear, 0.5f}, {AnimationStyle::EaseIn, 0.125f}, {AnimationStyle::EaseOut, 0.875f}};
  for (auto c : cases) {
    a->SetStyle(c.style);
    EXPECT_FLOAT_EQ(a->Progress(0.5f), c.half);
    EXPECT_FLOAT_EQ(a->Progress(2.0f), 1.0f);
  }
  a->SetCurve(AnimationCurve({{0, 0}, {0.5f, 1.2f}, {1, 1}}));
  EXPECT_FLOAT_EQ(a->Progress(0.5f), 1.2f);  // curves may overshoot
}

TEST_F(UiAnim, PlaysOnUnscaledTimeThenDestroysItselfAndCallsBack) {
  rect->SetAnchoredPosition({0, 7});
  GameObject* finishedWith = nullptr;
  UIAnimation::PositionX(rect, 100, 1)->SetStyle(AnimationStyle::EaseOut)->SetOnFinished([&](GameObject* g) {
    finishedWith = g;
  });
  UIAnimation::GetAnimation(obj, AnimationType::PositionX)->Play();
  Time::SetTimeScale(0);  // paused game: the animation still runs
  rt.StepFrames(5);
  // Five frames are half of the 1 s duration, where ease-out has covered 0.875 of the way from the
  // current x, 0, to 100.
  EXPECT_NEAR(rect->AnchoredPosition().x, 87.5f, 1e-3f);
  EXPECT_EQ(rect->AnchoredPosition().y, 7);
  rt.StepFrames(5);
  EXPECT_EQ(rect->AnchoredPosition().x, 100);
  EXPECT_EQ(finishedWith, obj);
  rt.Step();
  EXPECT_EQ(obj->GetComponent<UIAnimation>(), nullptr);
}

TEST_F(UiAnim, ZeroDurationEndsOnTheFirstFrame) {
  bool done = false;
  auto* group = obj->AddComponent<CanvasGroup>();
  UIAnimation::Alpha(group, 1, 0, 0)->SetOnFinished([&](GameObject*) { done = true; })->Play();
  rt.Step();
  EXPECT_EQ(group->Alpha(), 0);
  EXPECT_TRUE(done);
}

TEST_F(UiAnim, ReverseLoopBringsBothComponentsBack) {
  obj->transform().SetLocalScale({1, 1, 1});
  UIAnimation* a = UIAnimation::Scale(rect, {1, 1}, {2, 3}, 0.5f);
  a->SetLoop(AnimationLoop::Reverse)->Play();
  // Five frames make one 0.5 s leg, so the first five end at (2, 3) and the next five return to
  // (1, 1). A full cycle must not end the loop.
  rt.StepFrames(5);
  EXPECT_EQ(obj->transform().LocalScale(), Vec3(2, 3, 1));
  rt.StepFrames(5);
  EXPECT_EQ(obj->transform().LocalScale(), Vec3(1, 1, 1));
  EXPECT_TRUE(a->IsPlaying());
}

TEST_F(UiAnim, AFactoryCallRetargetsThePlayingComponentAndDropsItsCallback) {
  int firstCalls = 0;
  UIAnimation* a = UIAnimation::Width(rect, 0, 100, 1);
  a->SetOnFinished([&](GameObject*) { ++firstCalls; })->Play();
  rt.StepFrames(3);
  // Same object and same type, so the running component is taken over: the old callback must not
  // fire, and the new 0.2 s have passed after three frames.
  UIAnimation* b = UIAnimation::Width(rect, 50, 60, 0.2f);
  EXPECT_EQ(a, b);
  b->Play();
  rt.StepFrames(3);
  EXPECT_EQ(rect->SizeDelta().x, 60);
  EXPECT_EQ(firstCalls, 0);
  // Destroyed components are not reused.
  UIAnimation* c = UIAnimation::Height(rect, 0, 1, 1);
  UIAnimation::DestoryAllAnimation(obj);
  EXPECT_NE(UIAnimation::Height(rect, 0, 1, 1), c);
}

TEST_F(UiAnim, DelayWaitsInScaledTimeAndMissingTargetsAreRefused) {
  UIAnimation* a = UIAnimation::PositionY(rect, 0, 10, 0.1f);
  a->mStartDelay = 0.3f;
  a->mStartOnFirstFrame = true;
  rect->SetAnchoredPosition({0, 5});
  a->Play();
  EXPECT_EQ(rect->AnchoredPosition().y, 0);  // start value at once
  // Stopped game time holds the delay for ten frames, and IsPlaying is false while waiting. The
  // six frames after that give 0.6 s, enough for the 0.3 s delay plus the 0.1 s animation.
  Time::SetTimeScale(0);
  rt.StepFrames(10);
  EXPECT_FALSE(a->IsPlaying());
  Time::SetTimeScale(1);
  rt.StepFrames(6);
  EXPECT_EQ(rect->AnchoredPosition().y, 10);

  GameObject* bare = GameObject::Create("Bare");
  UIAnimation* colour = bare->AddComponent<UIAnimation>();
  colour->mType = AnimationType::Color;
  colour->Play();
  EXPECT_FALSE(colour->IsPlaying());
  EXPECT_TRUE(log.Contains("[UIAnimation] Cannot play Color on \"Bare\": it has no Graphic"));
}

TEST_F(UiAnim, SwapTextFadesOutChangesThenFadesIn) {
  auto* text = obj->AddComponent<Text>();
  text->SetText("old");
  text->SetColor({1, 0, 0, 1});
  // The 0.4 s fall into two halves: two frames fade out and change the text, two fade back to the
  // original red, and one is spare.
  UIAnimation::SwapText(text, "new", 0.4f);
  rt.StepFrames(2);
  EXPECT_EQ(text->text(), "new");
  EXPECT_EQ(text->color().a, 0);
  rt.StepFrames(3);
  EXPECT_EQ(text->color(), Color(1, 0, 0, 1));
}

TEST_F(UiAnim, ButtonScalePulsesBetweenItsBounds) {
  auto* pulse = obj->AddComponent<UIButtonScale>();
  rt.Step();
  float lo = 10, hi = 0;
  for (int i = 0; i < 40; ++i) {
    rt.Step();
    lo = std::min(lo, obj->transform().LocalScale().x);
    hi = std::max(hi, obj->transform().LocalScale().x);
  }
  EXPECT_FLOAT_EQ(lo, 0.72f);
  EXPECT_FLOAT_EQ(hi, 0.8f);
  (void)pulse;
}

TEST_F(UiAnim, GradientMiddleIsTheByteAverage) {
  auto* g = obj->AddComponent<UICustomGradient>();
  g->topColor = {200, 100, 0, 255};
  g->bottomColor = {0, 0, 100, 255};
  rt.Step();
  std::vector<UIVertex> v{{{0, 0}, {}}, {{0, 5}, {}}, {{0, 10}, {}}};
  g->ModifyMesh(v);
  // Colour follows height: y = 0 takes the bottom colour, y = 10 the top, and y = 5 the average,
  // with red (200 + 0) / 2 = 100.
  EXPECT_EQ(v[0].color, (Color32{0, 0, 100, 255}));
  EXPECT_EQ(v[1].color, (Color32{100, 50, 50, 255}));
  EXPECT_EQ(v[2].color, (Color32{200, 100, 0, 255}));
}

TEST(SafeArea, InsetsOnlyOnTallScreens) {
  // With the same flag the top inset is 132 at a height of 2400 and 0 at 1980, so height alone can
  // switch it off.
  EXPECT_EQ(UIAdjustRectTransformForSafeArea::TopInset(2400, true), 132);
  EXPECT_EQ(UIAdjustRectTransformForSafeArea::BottomInset(2400, false), 0);
  EXPECT_EQ(UIAdjustRectTransformForSafeArea::TopInset(1980, true), 0);
}
