// Presses hit-tested against the UI: buttons, groups, canvases, masks and the board's "Click".
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "tests/support/render_fixtures.h"

using namespace engine;
using namespace testing_support;

namespace {
// 400x400 screen, one canvas unit per pixel; screen y = 400 - canvas y.
struct Pointer : ::testing::Test {
  std::unique_ptr<App> app = MakeHeadlessApp(400, 400);
  Canvas* canvas = nullptr;
  InputAction* click = nullptr;
  void SetUp() override {
    ASSERT_TRUE(app);
    canvas = MakeCanvas("c", {400, 400});
    click = app->input().Actions().FindAction("Click");
  }
  Button* AddButton(GameObject* parent, Vec2 centre, Vec2 size, int* clicks) {
    GameObject* g = MakeUiObject(parent, "button", {0, 0}, size, centre);
    g->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
    g->AddComponent<Image>();
    auto* b = g->AddComponent<Button>();
    b->onClick.Add([clicks] { ++*clicks; });
    return b;
  }
  void Tap(Vec2 screen) {
    app->input().QueuePointerDown(screen);
    app->input().QueuePointerUp(screen);
    app->StepFrame();
  }
};
}  // namespace

TEST_F(Pointer, APressOnTheUiClicksTheButtonAndNeverReachesClick) {
  int clicks = 0;
  Button* b = AddButton(canvas->gameObject(), {100, 300}, {100, 60}, &clicks);
  bool boardSawPress = false;
  Tap({100, 100});
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(click->WasPressedThisFrame());
  Tap({300, 300});  // empty screen: the board's
  boardSawPress = click->WasPressedThisFrame();
  EXPECT_TRUE(boardSawPress);
  EXPECT_EQ(clicks, 1);

  // Held: pressed state and the scale feedback; released outside: no click.
  app->input().QueuePointerDown({100, 100});
  app->StepFrame();
  for (int i = 0; i < 10; ++i) app->StepFrame();
  EXPECT_TRUE(b->IsPressed());
  EXPECT_NEAR(b->GetComponent<RectTransform>()->DisplayScale(), b->PressedScale(), 1e-3f);
  EXPECT_FALSE(click->IsPressed());
  app->input().QueuePointerMove({250, 250});
  app->input().QueuePointerUp({250, 250});
  app->StepFrame();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b->IsPressed());
  for (int i = 0; i < 10; ++i) app->StepFrame();
  EXPECT_NEAR(b->GetComponent<RectTransform>()->DisplayScale(), 1, 1e-3f);
}

TEST_F(Pointer, GroupsGateButtonsAndCanLetTouchesThrough) {
  int clicks = 0;
  GameObject* panel = MakeUiObject(canvas->gameObject(), "panel", {0.5f, 0.5f}, {400, 400});
  auto* group = panel->AddComponent<CanvasGroup>();
  Button* b = AddButton(panel, {200, 200}, {100, 100}, &clicks);
  group->SetInteractable(false);
  Tap({200, 200});
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(b->IsInteractable());
  EXPECT_FALSE(click->WasPressedThisFrame());  // still over the UI: the board does not get it
  group->SetInteractable(true);
  group->SetBlocksRaycasts(false);
  Tap({200, 200});
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(click->WasPressedThisFrame());  // passes through to the board
  group->SetBlocksRaycasts(true);
  Tap({200, 200});
  EXPECT_EQ(clicks, 1);
  b->SetInteractable(false);
  b->Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(Pointer, AButtonLooksDisabledAfterEveryKindOfGroupChange) {
  int clicks = 0;
  GameObject* outer = MakeUiObject(canvas->gameObject(), "outer", {0.5f, 0.5f}, {400, 400});
  GameObject* inner = MakeUiObject(outer, "inner", {0.5f, 0.5f}, {400, 400});
  GameObject* elsewhere = MakeUiObject(canvas->gameObject(), "elsewhere", {0.5f, 0.5f}, {400, 400});
  auto* shut = elsewhere->AddComponent<CanvasGroup>();
  shut->SetInteractable(false);
  Button* b = AddButton(inner, {200, 200}, {100, 100}, &clicks);
  auto* image = b->GetComponent<Image>();
  auto looksDisabled = [&] {
    app->StepFrame();
    return image->Tint() != Color::White();
  };
  ASSERT_FALSE(looksDisabled());
  struct Change {
    const char* what;
    std::function<void()> apply;
    bool disabled;
  };
  CanvasGroup* group = nullptr;
  const Change changes[] = {
      {"a group added above", [&] { group = outer->AddComponent<CanvasGroup>(); }, false},
      {"the group shut", [&] { group->SetInteractable(false); }, true},
      {"the group switched off", [&] { group->SetEnabled(false); }, false},
      {"the group switched on", [&] { group->SetEnabled(true); }, true},
      {"a group between that ignores its parents", [&] { inner->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true); }, false},
      {"that group heeding its parents again", [&] { inner->GetComponent<CanvasGroup>()->SetIgnoreParentGroups(false); }, true},
      {"the shut group destroyed", [&] { Destroy(group); }, false},
      {"moved under a shut group", [&] { b->gameObject()->SetParent(elsewhere, false); }, true},
      {"that group opened", [&] { shut->SetInteractable(true); }, false},
  };
  for (const Change& c : changes) {
    c.apply();
    EXPECT_EQ(looksDisabled(), c.disabled) << c.what;
  }
}

TEST_F(Pointer, TopCanvasTakesThePressAndRaycastersMasksGate) {
  int lower = 0, upper = 0;
  AddButton(canvas->gameObject(), {200, 200}, {200, 200}, &lower);
  Canvas* top = MakeCanvas("top", {400, 400});
  top->SetSortOrder(5);
  AddButton(top->gameObject(), {200, 200}, {100, 100}, &upper);
  Tap({200, 200});
  EXPECT_EQ(upper, 1);
  EXPECT_EQ(lower, 0);
  Tap({130, 200});  // outside the upper button, inside the lower one
  EXPECT_EQ(lower, 1);
  auto* raycaster = top->gameObject()->AddComponent<GraphicRaycaster>();
  raycaster->SetEnabled(false);
  Tap({200, 200});
  EXPECT_EQ(upper, 1);
  EXPECT_EQ(lower, 2);
  top->SetEnabled(false);  // a hidden canvas takes nothing either
  raycaster->SetEnabled(true);
  Tap({200, 200});
  EXPECT_EQ(lower, 3);

  // A button clipped away by a mask is not hit where it does not show.
  int clipped = 0;
  GameObject* mask = MakeUiObject(canvas->gameObject(), "mask", {0, 0}, {50, 50}, {350, 350});
  mask->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
  mask->AddComponent<RectMask>();
  AddButton(mask, {0, 0}, {200, 200}, &clipped);
  Tap({340, 60});
  EXPECT_EQ(clipped, 1);
  Tap({300, 60});
  EXPECT_EQ(clipped, 1);
}

TEST_F(Pointer, DraggingAScrollAreaMovesItWithInertiaElasticEndsAndNoClick) {
  // A 400x200 viewport at the bottom, content 1000 tall anchored at the top.
  ScrollRect* scroll = MakeScrollView(canvas->gameObject(), {400, 200}, 1000);
  RectTransform* crt = scroll->Content();
  GameObject* content = crt->gameObject();
  int clicks = 0;
  AddButton(content, {200, 900}, {200, 100}, &clicks);
  app->StepFrame();
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4f);

  // Drag up by 150 pixels over a few frames, release: content moves, then keeps coasting.
  app->input().QueuePointerDown({200, 300});
  app->StepFrame();
  for (int i = 1; i <= 5; ++i) {
    app->input().QueuePointerMove({200, 300 - 30.0f * i});
    app->StepFrame();
  }
  EXPECT_TRUE(scroll->IsDragging());
  EXPECT_NEAR(crt->AnchoredPosition().y, 150, 1e-3f);
  app->input().QueuePointerUp({200, 150});
  app->StepFrame();
  EXPECT_EQ(clicks, 0);  // the press became a drag
  float released = crt->AnchoredPosition().y;
  EXPECT_GT(scroll->Velocity().y, 100);
  for (int i = 0; i < 10; ++i) app->StepFrame();
  EXPECT_GT(crt->AnchoredPosition().y, released + 5);
  for (int i = 0; i < 300; ++i) app->StepFrame();
  EXPECT_EQ(scroll->Velocity().y, 0);

  // Past the top end: resistance while dragging, then back to the end.
  scroll->SetVerticalNormalizedPosition(1);
  app->StepFrame();
  app->input().QueuePointerDown({200, 250});
  app->StepFrame();
  app->input().QueuePointerMove({200, 350});
  app->StepFrame();
  float pulled = crt->AnchoredPosition().y;
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -100);  // follows less than the finger
  app->input().QueuePointerUp({200, 350});
  for (int i = 0; i < 120; ++i) app->StepFrame();
  EXPECT_NEAR(crt->AnchoredPosition().y, 0, 0.5f);
  EXPECT_NEAR(scroll->OutOfBounds().y, 0, 0.5f);

  // A tap without moving still clicks the button inside; above the viewport nothing is hit.
  Tap({200, 300 - crt->AnchoredPosition().y});  // the button's centre on screen
  Tap({200, 150});
  EXPECT_EQ(clicks, 1);
}
