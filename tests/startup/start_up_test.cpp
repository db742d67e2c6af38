/*
 * Tests the way from settings files to a running game: reading the data with its fallbacks,
 * building and running the list of modules, the loading sequence, and the notice for a data folder
 * that can't be written. The loading tests share a fixture with two scenes, where loading scene 0
 * creates an initializer whose module counts how often it is made. A frame there is 0.1 s of
 * virtual time, so the tests step the runtime and compare its clock. Where messages matter, a
 * LogCapture is set up before the call that logs them.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/data/data_file.h"
#include "framework/audio/audio_controller.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "startup/init/game_loading.h"
#include "startup/init/initializer.h"
#include "startup/init/loading_task.h"
#include "startup/init/project_init_settings.h"
#include "startup/init/screen_settings.h"
#include "startup/settings/game_data.h"
#include "startup/loading/system_message.h"
#include "startup/save/save_controller.h"
#include "tests/support/game_harness.h"
#include "tests/support/save_fixtures.h"
#include "tests/support/test_runtime.h"

using namespace engine;

TEST(ScreenSettingsTest, FrameRateRoundsHalfToEvenAndFallsBack) {
  ScreenSettings s;
  s.setFrameRateAutomatically = true;
  struct Case {
    int num, den, expected;
  };
  // The rate is num/den: 59.5 and 60.5 both give 60 while 61.5 gives 62, as a half goes to the
  // even neighbour. A zero denominator gives 60 instead of a division by zero.
  for (auto c : std::vector<Case>{{595, 10, 60}, {605, 10, 60}, {615, 10, 62}, {144, 1, 144}, {0, 0, 60}, {60, 0, 60}})
    EXPECT_EQ(s.TargetFrameRate(c.num, c.den), c.expected) << c.num << "/" << c.den;
  s.setFrameRateAutomatically = false;
  s.defaultFrameRate = AllowedFrameRates::Rate30;
  EXPECT_EQ(s.TargetFrameRate(120, 1), 30);
}

TEST(GameDataTest, DefaultsAndAuthoredValuesWithClearErrors) {
  GameData d;
  EXPECT_TRUE(d.showTutorial);
  EXPECT_EQ(d.coinsRewardPerLevel, 50);
  EXPECT_TRUE(d.replayingLevelRewardPercent.Enabled());
  EXPECT_EQ(d.replayingLevelRewardPercent.Value(), 20);
  EXPECT_FLOAT_EQ(d.holeVisibleAmountToEnableScrew, 0.9f);
  EXPECT_FALSE(d.gameplayTimer.Enabled());
  // A disabled value hands back what it is given, an enabled one its own value: 99 stays 99 here,
  // while 120 becomes 45 below.
  EXPECT_EQ(d.gameplayTimer.Handle(99.0f), 99.0f);

  LogCapture logs;
  auto f = DataFile::FromText("game_data.json",
                              R"({"coinsRewardPerLevel": "lots", "gameplayTimer": {"enabled": true, "value": 45},
                                  "screwHighlightColor": "#FF8000"})");
  GameData g = GameData::Load(f);
  // A field of the wrong type keeps its default and is logged, and the other fields are still
  // read.
  EXPECT_EQ(g.coinsRewardPerLevel, 50);
  EXPECT_TRUE(logs.Contains("game_data.json: field 'coinsRewardPerLevel': expected integer, got string"));
  EXPECT_FLOAT_EQ(g.gameplayTimer.Handle(120), 45);
  EXPECT_NEAR(g.screwHighlightColor.g, 128 / 255.0f, 1e-6);

  // The shipped file is read, not defaulted: these values all differ from the defaults.
  LogCapture shippedLogs;
  GameData shipped = GameData::LoadFile("settings/game_data.json");
  EXPECT_TRUE(shippedLogs.Lines().empty());
  EXPECT_TRUE(shipped.infiniteLevels);
  EXPECT_EQ(shipped.replayStageCost, 100);
  EXPECT_TRUE(shipped.highlightBreathingEffect);
  EXPECT_TRUE(shipped.gameplayTimer.Enabled());
  EXPECT_FLOAT_EQ(shipped.gameplayTimer.Handle(0), 120);
  EXPECT_NEAR(shipped.screwHighlightColor.g, 0xE0 / 255.0f, 1e-6);
}

TEST(ModuleListTest, UnknownAndBrokenEntriesAreLoggedAndSkipped) {
  Runtime rt(testing_support::VirtualOptions());
  LogCapture logs;
  auto f = DataFile::FromText("modules.json", R"({"modules": [
      {"type": "TweenInitModule", "tweensUpdateCount": 64},
      {"type": "NoSuchModule"},
      42,
      {"type": "ScreenSettings", "defaultFrameRate": 75}]})");
  auto settings = ProjectInitSettings::Load(f);
  // Entries 1 and 2 are dropped, but entry 3 stays despite its bad frame rate, since only that
  // field is refused. The messages count positions in the file, so modules[3] there is modules[1]
  // in the list.
  ASSERT_EQ(settings->modules.size(), 2u);
  EXPECT_EQ(settings->modules[0]->ModuleName(), "Tween");
  EXPECT_EQ(settings->modules[1]->ModuleName(), "Screen Settings");
  EXPECT_TRUE(logs.Contains("modules.json: field 'modules[1].type': unknown module type \"NoSuchModule\""));
  EXPECT_TRUE(logs.Contains("modules.json: field 'modules[2]': expected object, got integer"));
  EXPECT_TRUE(logs.Contains("modules.json: field 'modules[3].defaultFrameRate': expected one of 30, 60, 90, 120"));
  settings->Init();
  EXPECT_GE(rt.tweens().Capacity(UpdateMethod::Update), 64u);

  // A missing file still gives an object, with no modules in it, so the caller needs no null
  // check.
  auto missing = ProjectInitSettings::LoadFile("settings/does_not_exist.json");
  EXPECT_TRUE(missing->modules.empty());
  EXPECT_TRUE(logs.Contains("settings/does_not_exist.json: file is missing"));
}

namespace {
// Counts its creations in an int owned by the test, so the number runs on across the separate
// settings made for each load of the start scene. The int has to exist whenever CreateComponent
// runs.
struct CountingModule : InitModule {
  int* created;
  explicit CountingModule(int* c) : created(c) {}
  RegisterModule Info() const override { return {"Counting", false, 0}; }
  void CreateComponent() override { ++*created; }
};

// A start scene and an empty game scene, as the real game has them.
struct Loading : ::testing::Test {
  Runtime rt{testing_support::VirtualOptions(0.1f)};
  int created = 0;
  bool gameSceneBuilt = false;
  void SetUp() override {
    // The order fixes the build indexes: start is 0 and game is 1, which LoadScene(0) and the wait
    // for BuildIndex 1 rely on.
    rt.AddSceneToBuild({"start", [this] { MakeInitializer(); }});
    rt.AddSceneToBuild({"game", [this] { gameSceneBuilt = true; }});
  }
  // Runs on each load of the start scene, so a second load makes another initializer with its own
  // settings object but the same counter.
  void MakeInitializer() {
    GameObject* events = GameObject::Create("EventSystem");
    GameObject* g = GameObject::Create("Initializer");
    auto settings = std::make_shared<ProjectInitSettings>();
    settings->modules.push_back(std::make_unique<CountingModule>(&created));
    auto* init = g->AddComponent<Initializer>();
    init->initSettings = settings;
    init->eventSystem = events;
  }
  // Returns the runtime's clock, not a duration, so times from several calls can be compared. At
  // 0.1 s a frame, 200 frames allow 20 s.
  double SecondsUntilGameScene(int maxFrames = 200) {
    rt.StepUntil([&] { return rt.ActiveScene()->BuildIndex() == 1; }, maxFrames);
    return Time::RealtimeSinceStartup();
  }
  double SecondsUntilLoadingFinished(int maxFrames = 200) {
    rt.StepUntil([&] { return GameLoading::IsFinished(); }, maxFrames);
    return Time::RealtimeSinceStartup();
  }
};

// Throws while being activated, which the loading has to turn into a failed status instead of
// letting it stop the run.
struct FailingTask : LoadingTask {
  void OnTaskActivated() override { throw std::runtime_error("consent dialog broke"); }
};
struct SlowTask : LoadingTask {
  int frames = 0;
  void OnTaskActivated() override {}
  void Tick() {
    // The test ticks once per frame, so the 30th tick comes after about 3 s. Comparing with ==
    // completes the task once, even if the ticks go on.
    if (++frames == 30) CompleteTask(CompleteStatus::Completed);
  }
};
}  // namespace

TEST_F(Loading, LoadingNeverEndsBeforeTheMinimumTimeAndModulesAreMadeOnce) {
  rt.LoadScene(0);
  // The scene itself activates as soon as it is read, behind the loading screen ...
  EXPECT_LT(SecondsUntilGameScene(), 1.0);
  EXPECT_TRUE(gameSceneBuilt);
  EXPECT_NE(GameObject::Find("Initializer"), nullptr);  // survives the scene load
  // ... but the loading ends no sooner than the minimum time.
  double finishedAt = SecondsUntilLoadingFinished();
  EXPECT_GE(finishedAt, GameLoading::MINIMUM_LOADING_TIME - 1e-6);
  EXPECT_LE(finishedAt, GameLoading::MINIMUM_LOADING_TIME + 0.25);
  EXPECT_EQ(created, 1);
  // The start scene loaded again brings a second initializer, which does nothing.
  rt.LoadScene(0);
  rt.StepFrames(3);
  EXPECT_EQ(created, 1);
}

TEST_F(Loading, ManualControlWaitsForReadyToHideAndRemindsOnceAfterTenSeconds) {
  GameLoading::EnableManualControlMode();
  LogCapture logs;
  rt.LoadScene(0);
  rt.StepFrames(150);  // 15 s
  EXPECT_FALSE(GameLoading::IsFinished());
  EXPECT_EQ(logs.Count("Seems like you forget to call MarkAsReadyToHide"), 1);
  GameLoading::MarkAsReadyToHide();
  rt.StepFrames(2);
  EXPECT_TRUE(GameLoading::IsFinished());
}

TEST_F(Loading, FailingTaskCompletesAsFailedAndDoesNotStall) {
  auto failing = std::make_shared<FailingTask>();
  auto slow = std::make_shared<SlowTask>();
  GameLoading::AddTask(failing);
  GameLoading::AddTask(slow);
  // Starts at a status the test doesn't expect, so Failed can come only from the event.
  CompleteStatus seen = CompleteStatus::Skipped;
  failing->OnTaskCompleted.Add([&](CompleteStatus s) { seen = s; });
  rt.LoadScene(0);
  // Forty frames leave room for the 30 ticks even when the task becomes active a few frames late.
  for (int i = 0; i < 40; ++i) {
    rt.Step();
    if (slow->IsActive()) slow->Tick();
  }
  EXPECT_EQ(seen, CompleteStatus::Failed);
  EXPECT_TRUE(failing->IsFinished());
  failing->CompleteTask(CompleteStatus::Completed);  // ignored once finished
  EXPECT_EQ(failing->Status(), CompleteStatus::Failed);
  // The slow task held the scene load back by 3 s: the 2.0 s count from the start, so they are over.
  double shownAt = SecondsUntilGameScene();
  EXPECT_GE(shownAt, 3.0);
  EXPECT_LE(SecondsUntilLoadingFinished(), shownAt + 0.2);
}

TEST(ModuleListTest, AModuleWithoutItsRequiredSettingLogsAndStaysInert) {
  Runtime rt(testing_support::VirtualOptions());
  LogCapture logs;
  auto f = DataFile::FromText("modules.json", R"({"modules": [{"type": "AudioInitModule"}]})");
  auto settings = ProjectInitSettings::Load(f);
  EXPECT_TRUE(logs.Contains("modules.json: field 'modules[0].audioSettings': is missing"));
  // The message at load time doesn't remove the module; Init then meets the missing setting and
  // logs again.
  ASSERT_EQ(settings->modules.size(), 1u);
  settings->Init();
  EXPECT_TRUE(logs.Contains("[AudioController]: Audio Clips is NULL!"));
  EXPECT_FALSE(AudioController::IsInitialized());
}

TEST(UnwritableDataFolder, ThePlayerIsToldProgressWillNotBeKeptAndPlayGoesOn) {
  save_fixtures::TempDir dir;
  save_fixtures::WriteFile(dir.File("plain-file"), "x");
  // A folder that cannot be made, even by a user who may write anywhere: its parent is a file.
  testing_support::GameHarness game({.dataDir = dir.File("plain-file/data")});
  ASSERT_TRUE(game.Ok());
  ASSERT_TRUE(game.WaitForBoard()) << "play goes on";
  SystemMessage* message = SystemMessage::floatingMessage();
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->messagePanelRectTransform->gameObject()->ActiveInHierarchy());
  EXPECT_EQ(message->messageText->text(), SaveController::kNotKeptMessage);
  // Told once: failed saves later in the run add no more notices.
  game.Step(400);
  // The first notice has to be gone by now, so one that shows after the save below would be a new
  // one.
  EXPECT_FALSE(message->messagePanelRectTransform->gameObject()->ActiveInHierarchy());
  SaveController::Save(true, false);
  game.Step(10);
  EXPECT_FALSE(message->messagePanelRectTransform->gameObject()->ActiveInHierarchy());
}

// The counterpart to the test above, which alone would also pass if the notice came up on every
// start.
TEST(UnwritableDataFolder, AWritableFolderShowsNoNotice) {
  testing_support::GameHarness game;
  ASSERT_TRUE(game.WaitForBoard());
  SystemMessage* message = SystemMessage::floatingMessage();
  ASSERT_NE(message, nullptr);
  EXPECT_FALSE(message->messagePanelRectTransform->gameObject()->ActiveInHierarchy());
}
