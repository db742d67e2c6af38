/*
 * Runs guides from loading to retirement on a headless app: the manager reads them from JSON,
 * waits for a marker on the target object, and has the controller shrink a mask onto it. Tests
 * advance time by whole frames, tap through the input queue, and then look at click counters, mask
 * values and the saved record. Completing a guide raises its count, and a guide that has reached
 * its repeat limit leaves the active list.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/storage/file_io.h"
#include "engine/storage/paths.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/save/save_manager.h"
#include "framework/save/scrambled_text.h"
#include "framework/save/framework_keys.h"
#include "tests/support/render_fixtures.h"
#include "tests/support/save_fixtures.h"
#include "tutorials/guides/guide_controller.h"
#include "tutorials/guides/guide_manager.h"
#include "tutorials/guides/guide_shapes.h"

using namespace engine;
using namespace testing_support;

namespace {

// 400x800 screen, one canvas unit per pixel: two buttons, the full-screen mask with its hand and text
// box on top, the save manager and the guide manager reading guides from a temporary file.
struct Guides : ::testing::Test {
  save_fixtures::TempDir dir;
  // The data path is set before the app exists, through the comma operator, and the folder above
  // outlives the app because it is declared first.
  std::unique_ptr<App> app = (SetPersistentDataPath(dir.path()), MakeHeadlessApp(400, 800));
  Canvas* canvas = MakeCanvas("c", {400, 800});
  // Captures from before the test body runs, so errors logged while components are being added are
  // seen too.
  LogCapture log;
  int settingsClicks = 0, shopClicks = 0;
  GameObject* settingsButton = nullptr;
  GameObject* shopButton = nullptr;
  GuideController* controller = nullptr;
  GuideMaskImage* mask = nullptr;
  GuideManager* manager = nullptr;
  SaveManager* saves = nullptr;

  // Resets the global path before the folder is deleted with the other members.
  ~Guides() override { SetPersistentDataPath(""); }

  GameObject* Button(const std::string& name, Vec2 anchor, Vec2 size, int* clicks) {
    GameObject* g = MakeUiObject(canvas->gameObject(), name, anchor, size);
    g->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
    g->AddComponent<Image>();
    // The class name is qualified because the helper's own name hides it here. The listener keeps
    // a pointer to a counter in the fixture, which outlives the app.
    g->AddComponent<engine::Button>()->onClick.Add([clicks] { ++*clicks; });
    return g;
  }

  void Build(const std::string& guides) {
    // Written before the manager is activated further down, since that is when it needs the file.
    ASSERT_TRUE(WriteFileDurably(dir.File("guides.json"), guides));
    settingsButton = Button("Settings", {0.5f, 0.9f}, {200, 80}, &settingsClicks);
    shopButton = Button("Shop", {0.5f, 0.15f}, {100, 100}, &shopClicks);
    // Created after the two buttons, so it lies over them and meets touches first.
    GameObject* m = MakeUiObject(canvas->gameObject(), "GuideMask", {0.5f, 0.5f}, {400, 800});
    // Inactive until the controller has its materials, hand and dialog; the last test shows what
    // it logs without them.
    m->SetActive(false);
    mask = m->AddComponent<GuideMaskImage>();
    m->AddComponent<CircleGuide>();
    m->AddComponent<RectGuide>();
    controller = m->AddComponent<GuideController>();
    controller->rectMat = std::make_shared<GuideMaskMaterial>();
    controller->circleMat = std::make_shared<GuideMaskMaterial>();
    controller->tipHand = MakeUiObject(m, "Hand", {0.5f, 0.5f}, {60, 60})->GetComponent<RectTransform>();
    // Hand, box and text ignore touches, so the tap results depend on the mask and its hole alone.
    controller->tipHand->gameObject()->AddComponent<Image>()->SetRaycastTarget(false);
    GameObject* box = MakeUiObject(m, "Dialog", {0, 0}, {360, 100});
    box->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
    box->AddComponent<Image>()->SetRaycastTarget(false);
    controller->dialog = box;
    controller->dialogRT = box->GetComponent<RectTransform>();
    controller->dialogContent = MakeUiObject(box, "Text", {0.5f, 0.5f}, {340, 80})->AddComponent<Text>();
    controller->dialogContent->SetRaycastTarget(false);
    m->SetActive(true);

    saves = GameObject::Create("SaveManager")->AddComponent<SaveManager>();
    GameObject* gm = GameObject::Create("GuideManager");
    gm->SetActive(false);
    manager = gm->AddComponent<GuideManager>();
    // Given without the extension, although the file written above is guides.json.
    manager->settingsPath = dir.File("guides");
    manager->curCanvas = canvas;
    manager->guideController = controller;
    gm->SetActive(true);
  }
  // The marker registers when it first starts, in a later frame, so it is early enough to set the
  // id after AddComponent.
  GuideItem* Mark(GameObject* g, const std::string& id) {
    auto* item = g->AddComponent<GuideItem>();
    item->guideId = id;
    return item;
  }
  void Seconds(float s) {
    // Converts to frames at 60 a second, rounded to the nearest: 1.5 gives 90 and 0.6 gives 36.
    // Adding a half keeps a product just under a whole number from losing a frame.
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) app->StepFrame();
  }
  // Press and release are queued together and handled in one frame. Screen y runs down from the
  // top and canvas y up from the bottom, so canvas y 720 is tapped at 80.
  void Tap(Vec2 screen) {
    app->input().QueuePointerDown(screen);
    app->input().QueuePointerUp(screen);
    app->StepFrame();
  }
};

// Holds a duplicate id on purpose. Type 0 uses the rectangle material and type 1 the circle; a
// guide without repeatTimes retires after one completion.
const char* kTwoGuides = R"({"settings": [
  {"id": "settings", "guideType": 0, "marginSize": 10, "textDialog": "Open the settings", "saveOnDone": true},
  {"id": "settings", "guideType": 1, "textDialog": "second copy"},
  {"id": "shop", "guideType": 1, "repeatTimes": 2, "textDialog": "Visit the shop"}]})";

}  // namespace

TEST_F(Guides, FirstGuideShrinksOntoItsMarkerAndOnlyTheHoleTakesTouches) {
  Build(kTwoGuides);
  GuideItem* settingsMark = Mark(settingsButton, "settings");
  Mark(shopButton, "shop");
  app->StepFrame();
  // Three entries give two guides: the second with the id settings is dropped and the first keeps
  // its text.
  EXPECT_EQ(manager->Guides().Count(), 2u);
  EXPECT_EQ(manager->Guides().Find("settings")->textDialog, "Open the settings");
  EXPECT_FALSE(manager->IsShowing());  // not before the manager's delayed start
  Seconds(1.5f);
  ASSERT_TRUE(manager->IsShowing());
  // Both guides are active, in file order, though only the first is on screen.
  EXPECT_EQ(manager->ActiveGuides(), (std::vector<std::string>{"settings", "shop"}));
  auto& mat = *mask->material;
  EXPECT_EQ(mask->material, controller->rectMat);
  // Target 200x80 at (200, 720) canvas points: centre (0, 320) canvas-local, half extents 100+10, 40+10.
  EXPECT_NEAR(mat.Center().x, 0, 1e-3f);
  EXPECT_NEAR(mat.Center().y, 320, 1e-3f);
  EXPECT_GT(mat.GetFloat("_SliderX"), 110 * 10);  // still large early in the shrink
  // 36 more frames take the shrink past its end, so the sizes can be compared exactly: 100 + 10
  // and 40 + 10.
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(mat.GetFloat("_SliderX"), 110);
  EXPECT_FLOAT_EQ(mat.GetFloat("_SliderY"), 50);
  EXPECT_EQ(controller->tipHand->AnchoredPosition(), Vec2(40, 280));
  EXPECT_TRUE(controller->dialog->ActiveSelf());
  EXPECT_EQ(controller->dialogContent->text(), "Open the settings");
  // a = 40, c = 720, d = 50: (800 - 720) + 40 + 50 <= 800 - 60, so below: 720 - (40 + 50 + 60).
  EXPECT_FLOAT_EQ(controller->dialogRT->AnchoredPosition().y, 570);

  Tap({390, 400});  // the mask swallows it
  Tap({200, 680});  // the shop button under the mask: swallowed too
  EXPECT_EQ(shopClicks, 0);
  // Screen y 80 is canvas y 720, the centre of the settings button.
  Tap({200, 80});  // inside the hole: reaches the settings button
  EXPECT_EQ(settingsClicks, 1);

  settingsMark->OnCompleteGuide();
  EXPECT_TRUE(settingsMark->isDone);
  // Although the shop guide is active and has a marker, completing the first one does not bring it
  // up; that takes another refresh.
  EXPECT_FALSE(manager->IsShowing());
  EXPECT_FALSE(mask->Enabled());
  EXPECT_EQ(manager->ActiveGuides(), std::vector<std::string>{"shop"});
  // Completed with saveOnDone: the record goes to disk at once, written off the main thread.
  SaveManager::Instance()->WaitForPendingWrites();
  std::string text = scrambled_text::Unscramble(save_fixtures::ReadFile(saves->FilePath()),
                                                FrameworkKeys::Current().saveScrambleKey);
  // The quotes are escaped because the guide record is itself a JSON string inside the save. Keys
  // and values are parallel lists: settings completed once, shop not yet.
  EXPECT_NE(text.find(R"(\"keys\":[\"settings\",\"shop\"],\"values\":[1,0])"), std::string::npos) << text;
}

TEST_F(Guides, TheFirstGuideWaitsForItsMarkerAndHoldsBackTheOthers) {
  Build(kTwoGuides);
  // Switched off before it is marked, so the marker cannot start and register.
  settingsButton->SetActive(false);
  Mark(settingsButton, "settings");
  Mark(shopButton, "shop");
  Seconds(1.6f);
  EXPECT_FALSE(manager->IsShowing());  // "shop" has an active marker, but "settings" comes first
  manager->CompleteGuide("shop");      // not showing: nothing counted
  EXPECT_EQ(manager->ActiveGuides().size(), 2u);
  settingsButton->SetActive(true);  // its first start registers it, which refreshes
  app->StepFrame();
  EXPECT_TRUE(manager->IsShowing());
  EXPECT_EQ(controller->dialogContent->text(), "Open the settings");
}

TEST_F(Guides, CountsSurviveARunAndRetiredGuidesNeverShowAgain) {
  Build(R"({"settings": [{"id": "shop", "guideType": 1, "repeatTimes": 2, "textDialog": "Visit the shop"}]})");
  GuideItem* shop = Mark(shopButton, "shop");
  Seconds(1.6f);
  ASSERT_TRUE(manager->IsShowing());
  EXPECT_EQ(mask->material, controller->circleMat);
  // The first of two allowed completions hides the guide but leaves it active.
  shop->OnCompleteGuide();
  EXPECT_FALSE(manager->IsShowing());
  EXPECT_EQ(manager->ActiveGuides().size(), 1u);  // once of twice
  shopButton->SetActive(false);
  // No frame is stepped here: enabling the marker shows the guide within the call, because the
  // manager's delayed start is already over.
  shopButton->SetActive(true);  // enabled again: the refresh shows it again
  EXPECT_TRUE(manager->IsShowing());
  shop->OnCompleteGuide();
  EXPECT_TRUE(manager->ActiveGuides().empty());
  // The guide has no saveOnDone, so the test saves the counts itself.
  saves->Save();

  // The next run reads the counts back: nothing to show.
  Destroy(manager->gameObject());
  Destroy(saves->gameObject());
  // Lets the destruction go through before the new managers take over.
  app->StepFrame();
  saves = GameObject::Create("SaveManager2")->AddComponent<SaveManager>();
  GameObject* gm = GameObject::Create("GuideManager2");
  gm->SetActive(false);
  manager = gm->AddComponent<GuideManager>();
  // The same settings file and data folder as before, so the new manager differs from the old one
  // only in what it reads from the save.
  manager->settingsPath = dir.File("guides");
  manager->guideController = controller;
  gm->SetActive(true);
  shopButton->SetActive(false);
  shopButton->SetActive(true);
  Seconds(1.6f);
  // Toggling the button and registering by hand are both ways that could bring the guide up;
  // neither may do so now.
  manager->Register(shop);
  EXPECT_FALSE(manager->IsShowing());
  EXPECT_TRUE(manager->ActiveGuides().empty());
  ASSERT_TRUE(manager->SeenCounts());
  // A count of 2 has reached repeatTimes 2, which is why the active list is empty.
  EXPECT_EQ(manager->SeenCounts()->at(0), (std::pair<std::string, int>{"shop", 2}));
}

TEST_F(Guides, TheTextBoxGoesAboveWhenThereIsNoRoomBelow) {
  Build(R"({"settings": [{"id": "shop", "textDialog": "Visit the shop"}]})");
  Mark(shopButton, "shop");  // near the bottom: 100 high at y 120
  // Only about 0.1 s after the start, so the box is placed while the mask is still shrinking.
  Seconds(1.6f);
  ASSERT_TRUE(manager->IsShowing());
  // a = 50, c = 120, d = 50: (800 - 120) + 50 + 50 > 800 - 60, so above: 120 + 50 + 50 + 60.
  EXPECT_FLOAT_EQ(controller->dialogRT->AnchoredPosition().y, 280);
  EXPECT_FLOAT_EQ(controller->dialogRT->AnchoredPosition().x, 200);
}

TEST_F(Guides, AMaskWithoutItsPartsStopsWithItsError) {
  GameObject* bare = MakeUiObject(canvas->gameObject(), "Bare", {0.5f, 0.5f}, {10, 10});
  // There is no mask image on the object, and it is active, so the error is logged as soon as the
  // controller is added.
  bare->AddComponent<GuideController>();
  EXPECT_TRUE(log.Contains("mask初始化失败"));
  GameObject* noMat = MakeUiObject(canvas->gameObject(), "NoMat", {0.5f, 0.5f}, {10, 10});
  noMat->AddComponent<GuideMaskImage>();
  // With the mask image there but no materials, the controller gets further, reports a different
  // error and stays not ready.
  EXPECT_FALSE(noMat->AddComponent<GuideController>()->Ready());
  EXPECT_TRUE(log.Contains("材质未赋值"));
}
