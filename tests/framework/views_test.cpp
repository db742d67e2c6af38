/*
 * Checks view switching and popups in a headless 400x800 app. The base fixture registers four
 * views with the manager and lets its first frame run; tests then call the manager and step frames
 * to catch a 0.2 s transition midway or after its end. The popup fixture adds two popups whose
 * overrides record the order of lifecycle calls, while callbacks report how a popup was closed.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "framework/ui_views/ui_manager.h"
#include "framework/ui_views/ui_popup.h"
#include "tests/support/render_fixtures.h"

using namespace engine;
using namespace testing_support;

namespace {
struct CountingView : UIView {
  int showed = 0, hided = 0;
  void OnShowed() override { ++showed; }
  void OnHided() override { ++hided; }
};

struct Views : ::testing::Test {
  std::unique_ptr<App> app = MakeHeadlessApp(400, 800);
  Canvas* canvas = MakeCanvas("c", {400, 800});
  LogCapture log;
  GameObject* managerObj = GameObject::Create("UI");
  UIManager* manager = nullptr;
  std::vector<std::string> switches;

  void SetUp() override {
    // The object stays inactive until the view list and the switching callback are filled in, so
    // the manager wakes with them in place.
    managerObj->SetActive(false);
    manager = managerObj->AddComponent<UIManager>();
    for (const char* id : {"MainMenu", "Shop", "Skins", "Settings"}) {
      GameObject* g = MakeUiObject(canvas->gameObject(), id, {0.5f, 0.5f}, {400, 800});
      auto* v = g->AddComponent<CountingView>();
      v->id = id;
      v->ShowTransition.mIsAnimate = v->HideTransition.mIsAnimate = true;
      v->ShowTransition.mDuration = v->HideTransition.mDuration = 0.2f;
      manager->mUIViewList.push_back(v);
    }
    manager->OnSwitchingUIView = [this](const std::string& from, const std::string& to) { switches.push_back(from + ">" + to); };
    managerObj->SetActive(true);
    app->StepFrame();
  }
  // The cast holds because SetUp puts nothing but CountingView objects in the list.
  CountingView* View(const std::string& id) { return static_cast<CountingView*>(manager->GetUIViewById(id)); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->StepFrame();
  }
};
}  // namespace

TEST_F(Views, ShowSwipesInPushesAndBackReturns) {
  EXPECT_EQ(manager->CurrentUIViewId(), "MainMenu");
  manager->ShowView("Shop");
  Frames(2);
  RectTransform* shop = View("Shop")->RectT();
  EXPECT_GT(shop->AnchoredPosition().x, 0);  // coming in from the right
  EXPECT_LT(View("MainMenu")->RectT()->AnchoredPosition().x, 0);
  Frames(15);
  EXPECT_EQ(shop->AnchoredPosition().x, 0);
  EXPECT_EQ(View("Shop")->showed, 1);
  EXPECT_FALSE(View("MainMenu")->IsVisible());
  EXPECT_EQ(manager->BackStack(), std::vector<std::string>{"MainMenu"});

  manager->ShowView("Shop");  // current: nothing
  EXPECT_EQ(manager->BackStack().size(), 1u);
  manager->Back();
  Frames(2);
  EXPECT_LT(View("MainMenu")->RectT()->AnchoredPosition().x, 0);  // a step back comes from the left
  Frames(15);
  EXPECT_EQ(manager->CurrentUIViewId(), "MainMenu");
  EXPECT_TRUE(manager->BackStack().empty());
  manager->Back();  // empty stack: nothing
  EXPECT_EQ(manager->CurrentUIViewId(), "MainMenu");
  // Just the two real switches are reported; showing the current view and going back on an empty
  // stack add nothing.
  EXPECT_EQ(switches, (std::vector<std::string>{"MainMenu>Shop", "Shop>MainMenu"}));
}

TEST_F(Views, HomeAfterTwoPushesEmptiesTheStackAndUnknownIdsAreLogged) {
  manager->ShowView("Shop", true);
  // No frame has run since Shop was requested, so its transition is still pending, yet the stack
  // must already grow to two entries, and Home must clear both.
  manager->ShowView("Skins", true);
  EXPECT_EQ(manager->BackStack().size(), 2u);
  manager->Home();
  Frames(15);
  EXPECT_EQ(manager->CurrentUIViewId(), "MainMenu");
  EXPECT_TRUE(manager->BackStack().empty());
  EXPECT_TRUE(View("MainMenu")->IsVisible());
  manager->ShowView("Nowhere");
  EXPECT_TRUE(log.Contains("UIManager could not find uiview with the given id:Nowhere"));
  EXPECT_EQ(manager->CurrentUIViewId(), "MainMenu");
}

namespace {
struct TestPopup : UIPopup {
  std::vector<std::string> calls;
  void OnShowing(const PopupParams&) override { calls.push_back("showing"); }
  void OnShowed() override { calls.push_back("showed"); }
  void OnHiding() override { calls.push_back("hiding"); }
  // Unlike the other three overrides this one hands on to the base version, so the base's own work
  // at the end of a hide still happens.
  void OnHided() override {
    calls.push_back("hided");
    UIPopup::OnHided();
  }
};

struct Popups : Views {
  UIPopupManager* popups = nullptr;
  TestPopup* Make(const std::string& id, PopupType type) {
    GameObject* g = MakeUiObject(canvas->gameObject(), id, {0.5f, 0.5f}, {300, 300});
    auto* p = g->AddComponent<TestPopup>();
    p->Type = type;
    p->Duration = 0.2f;
    return p;
  }
  TestPopup* zoom = nullptr;
  TestPopup* bottom = nullptr;
  void SetUp() override {
    // GoogleTest calls just the most derived SetUp, so the base fixture's has to be called here.
    Views::SetUp();
    zoom = Make("Zoom", PopupType::Zoom);
    bottom = Make("Bottom", PopupType::Popup_Bottom);
    GameObject* g = GameObject::Create("Popups");
    // As with the view manager, ids are mapped to popups before the object wakes.
    g->SetActive(false);
    popups = g->AddComponent<UIPopupManager>();
    popups->popupSettings = {{"reward", zoom}, {"shop", bottom}};
    g->SetActive(true);
  }
};
}  // namespace

TEST_F(Popups, ShowAnimatesInThenHideCallsBackOnceAndLeavesTheList) {
  EXPECT_FALSE(zoom->gameObject()->ActiveSelf());
  int closes = 0;
  bool wasCancelled = false;
  popups->Show("reward", {std::any(5)}, [&](bool cancelled, const PopupParams&) {
    ++closes;
    wasCancelled = cancelled;
  });
  popups->Show("reward");  // not hidden: refused, not listed twice
  EXPECT_EQ(popups->OpenPopupCount(), 1);
  // Three frames leave the 0.2 s zoom partway; the twelve after them outlast it.
  Frames(3);
  float midScale = zoom->gameObject()->transform().LocalScale().x;
  EXPECT_GT(midScale, 0);
  EXPECT_LT(midScale, 1);
  Frames(12);
  EXPECT_EQ(zoom->State(), PopupState::Shown);
  EXPECT_EQ(zoom->UICG()->Alpha(), 1);
  zoom->Hide(false);
  // The second call finds the popup already hiding and must not run the close callback again.
  zoom->Hide(false);
  Frames(15);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(wasCancelled);
  EXPECT_EQ(zoom->State(), PopupState::Hidden);
  EXPECT_FALSE(zoom->gameObject()->ActiveSelf());
  EXPECT_EQ(popups->OpenPopupCount(), 0);
  EXPECT_EQ(zoom->calls, (std::vector<std::string>{"showing", "showed", "hiding", "hided"}));
}

TEST_F(Popups, AHideWhileShowingCutsTheShowAndCloseAllGoesLastFirst) {
  std::vector<std::string> closed;
  popups->Show("reward", [&](bool c, const PopupParams&) { closed.push_back(c ? "reward cancelled" : "reward"); });
  popups->Show("shop", [&](bool c, const PopupParams&) { closed.push_back(c ? "shop cancelled" : "shop"); });
  Frames(2);
  EXPECT_LT(bottom->RectT()->AnchoredPosition().y, 0);  // rising from below
  // The close callbacks run inside this call, before another frame, newest popup first and marked
  // as cancelled. The open count is checked later, when the hide animations have had time to
  // finish.
  popups->CloseAllActivePopup();
  EXPECT_EQ(closed, (std::vector<std::string>{"shop cancelled", "reward cancelled"}));
  Frames(15);
  EXPECT_EQ(popups->OpenPopupCount(), 0);
  // Cut off two frames into its show, the zoom popup must not report "showed". The bottom one ends
  // a full canvas height, 800 units, down.
  EXPECT_EQ(std::count(zoom->calls.begin(), zoom->calls.end(), "showed"), 0);
  EXPECT_NEAR(bottom->RectT()->AnchoredPosition().y, -800, 1e-3f);

  popups->Show("missing");
  EXPECT_TRUE(log.Contains("<color=blue>##=========## Popup show error, can't find id:missing ##=========##</color>"));
  EXPECT_FALSE(popups->CloseActivePopup("reward"));
  bool action = false;
  popups->Show("reward", [&](bool c, const PopupParams& p) {
    // The size is tested first so that p[0] is read only if it exists. The action must be held as
    // a std::string, since any_cast to a type other than the one held throws.
    action = !c && p.size() == 1 && std::any_cast<std::string>(p[0]) == "buy";
  });
  zoom->HideWithAction("buy");
  EXPECT_TRUE(action);
}
