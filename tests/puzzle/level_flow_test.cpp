/*
 * Plays the game through GameHarness on small hand-built level databases and checks how levels
 * start, advance, end and persist. A typical test calls Play to boot a game and wait for its
 * board, ClearStage to win the stage, and Step to let the flow react, then reads the result from
 * the static LevelController and GameController. Those statics belong to whichever game is
 * running, so two harnesses must not be alive together. Indices are zero-based throughout: display
 * index 1 is the second level.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "puzzle/board/base_hole_behavior.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/flow/level_save.h"
#include "puzzle/timer/gameplay_timer.h"
#include "screens/controller/ui_controller.h"
#include "screens/menu/ui_main_menu.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "startup/loading/system_message.h"
#include "tests/support/board_fixtures.h"
#include "tests/support/game_harness.h"
#include "tests/support/save_fixtures.h"
#include "tests/support/screens_spy.h"

using namespace engine;
using testing_support::GameHarness;
using testing_support::MakeDatabase;
using testing_support::StageBuilder;

namespace {
// Two holes three units apart and one plank at the first, so a single DestroyPlank clears the
// stage. The result can be fed back into StageBuilder to add settings such as a timer.
StageData OnePlank(float x) {
  return StageBuilder()
      .Hole(x, 0, true)
      .Hole(x + 3, 0)
      .Plank(PlankType::Custom_shape_Dot, 0, {x, 0}, 0, {{0, 0}})
      .Build();
}

// Clears the stage on the board by destroying its planks (the counting path a fall takes).
void ClearStage() {
  // Iterates over a copy, so the loop stays valid even if destroying a plank alters the loader's
  // own list.
  auto planks = LevelController::GetStageLoader()->Planks;
  for (PlankBehavior* p : planks)
    if (p->gameObject()->ActiveSelf()) p->DestroyPlank();
}

// GoogleTest builds a new fixture for each test, so the game held here is torn down before the
// next test boots its own.
struct Flow : ::testing::Test {
  std::unique_ptr<GameHarness> game;
  // Has to return void, because the ASSERT macros leave the function with a plain return.
  void Play(std::shared_ptr<LevelDatabase> db) {
    game = std::make_unique<GameHarness>(testing_support::GameHarnessOptions{.database = db});
    ASSERT_TRUE(game->Ok());
    ASSERT_TRUE(game->WaitForBoard());
  }
};
}  // namespace

// One level with three stages. Clearing the first two must load the next stage and leave the saved
// level index alone; clearing the third ends the game and advances it.
TEST_F(Flow, OnlyTheLastOfThreeStagesCompletesTheLevelAndEachStageRestartsTheTimer) {
  Play(MakeDatabase({{StageBuilder(OnePlank(0)).Build(), StageBuilder().Hole(1, 1, true).Hole(3, 3).Plank(PlankType::Custom_shape_Dot, 0, {1, 1}, 0, {{0, 0}}).Timer(45).Build(), OnePlank(-2)}}));
  GameplayTimer* timer = LevelController::GetGameplayTimer();
  float before = timer->CurrentTime();
  game->Step(120);
  // A step is 1/60 s, so 120 steps take 2 seconds off the timer.
  EXPECT_NEAR(timer->CurrentTime(), before - 2.0f, 1e-3);
  ClearStage();
  EXPECT_FALSE(timer->IsActive()) << "a cleared stage stops the count at once";
  ASSERT_TRUE(game->WaitForBoard());
  EXPECT_EQ(LevelController::StageId(), 1);
  EXPECT_TRUE(GameController::IsGameActive());
  // Counting since the stage loaded behind the cover: the stage's own length.
  EXPECT_LE(timer->CurrentTime(), 45);
  // Leaves 1.5 s, or 90 steps, for the time that passes before WaitForBoard returns.
  EXPECT_GT(timer->CurrentTime(), 43.5f);
  ClearStage();
  ASSERT_TRUE(game->WaitForBoard());
  // Only the middle stage sets a timer, so its 45 seconds must not carry over to the third.
  EXPECT_GT(timer->CurrentTime(), 118.5f) << "back to the game's length";
  EXPECT_EQ(LevelController::Save()->DisplayLevelIndex, 0);
  ClearStage();
  game->Step(2);
  EXPECT_FALSE(GameController::IsGameActive());
  EXPECT_EQ(LevelController::Save()->DisplayLevelIndex, 1);
}

// The first win of level 0 pays 50. Winning it again pays 10 and leaves MaxReachedLevelIndex at 1,
// since the replay unlocks nothing new.
TEST_F(Flow, FirstCompletionPaysTheFullRewardAndAReplayPaysTen) {
  Play(MakeDatabase({{OnePlank(0)}, {OnePlank(1)}}));
  ClearStage();
  game->Step(2);
  EXPECT_TRUE(LevelController::FirstTimeCompletedLevel());
  EXPECT_EQ(LevelController::GetCurrentLevelReward(), 50);
  GameController::LoadLevel(0, nullptr);  // replay level 1
  ASSERT_TRUE(game->WaitForBoard());
  ClearStage();
  game->Step(2);
  EXPECT_FALSE(LevelController::FirstTimeCompletedLevel());
  EXPECT_EQ(LevelController::GetCurrentLevelReward(), 10);
  EXPECT_EQ(LevelController::Save()->MaxReachedLevelIndex, 1);
}

// Index 60 lies far past the four levels, so a real level must stand in for it. Only indices 1 and
// 3 remain marked for the randomizer, while the display index stays 60.
TEST_F(Flow, PastTheEndARandomizerLevelIsPlayedAndItsReplayIsTheSameLevel) {
  auto db = MakeDatabase({{OnePlank(0)}, {OnePlank(-1)}, {OnePlank(1)}, {OnePlank(2)}});
  db->levels[0].useInRandomizer = false;
  db->levels[2].useInRandomizer = false;
  Play(db);
  for (int attempt = 0; attempt < 6; ++attempt) {
    // Read before LoadLevel, which may overwrite it with the level being started.
    int lastPlayed = LevelController::Save()->LastPlayerLevelIndex;
    GameController::LoadLevel(60, nullptr);
    ASSERT_TRUE(game->WaitForBoard());
    LevelSave* save = LevelController::Save();
    int real = save->RealLevelIndex;
    // A level marked for the randomizer, or the one played last.
    EXPECT_TRUE(real == 1 || real == 3 || real == lastPlayed) << real;
    EXPECT_TRUE(save->IsPlayingRandomLevel);
    EXPECT_EQ(save->DisplayLevelIndex, 60);
    GameController::LoadLevel(60, nullptr);  // a replay of level 61
    ASSERT_TRUE(game->WaitForBoard());
    // Loading the display index already being played counts as a replay and must keep the earlier
    // pick.
    EXPECT_EQ(LevelController::Save()->RealLevelIndex, real);
    // Leaves the random level, so the next attempt makes a fresh pick instead of repeating this
    // one as a replay.
    GameController::LoadLevel(0, nullptr);
    ASSERT_TRUE(game->WaitForBoard());
  }
}

// The refused level keeps its place in the list. Asking for index 1 therefore plays another level
// under the same displayed number, and index 2 still means the third entry.
TEST_F(Flow, ARefusedSlotIsPlayedAsARandomizerLevelAndKeepsLaterNumbers) {
  auto db = MakeDatabase({{OnePlank(0)}, {OnePlank(-1)}, {OnePlank(1)}});
  db->levels[1] = LevelData{};
  db->levels[1].refused = true;
  db->levels[1].useInRandomizer = false;
  Play(db);
  // The slot itself, and a saved random pick that now points at the refused slot.
  for (bool savedPick : {false, true}) {
    LevelSave* save = LevelController::Save();
    if (savedPick) {
      // Makes the save look like a replay of index 1 whose earlier pick was also 1. Keeping that
      // pick would open the refused level, so it has to be replaced.
      save->IsPlayingRandomLevel = true;
      save->DisplayLevelIndex = 1;
      save->RealLevelIndex = 1;
    }
    GameController::LoadLevel(1, nullptr);
    ASSERT_TRUE(game->WaitForBoard()) << savedPick;
    ASSERT_NE(LevelController::Level(), nullptr);
    EXPECT_FALSE(LevelController::Level()->refused);
    EXPECT_NE(save->RealLevelIndex, 1) << savedPick;
    EXPECT_TRUE(save->IsPlayingRandomLevel);
    EXPECT_EQ(LevelController::DisplayedLevelIndex(), 1);
  }
  // Level 3 is still the third file.
  GameController::LoadLevel(2, nullptr);
  ASSERT_TRUE(game->WaitForBoard());
  // Comparing addresses shows that the very entry at index 2 is in play, not one shifted by the
  // refused slot.
  EXPECT_EQ(LevelController::Level(), &db->levels[2]);
}

// Four databases that cannot be played, each with the text its alert must contain. The third holds
// a sound level, but with none marked for the randomizer there would be nothing to play past the
// end.
TEST_F(Flow, AnUnplayableDatabaseTellsWhyOffersAWayOutAndOpensNoBoard) {
  auto refusedOnly = std::make_shared<LevelDatabase>();
  refusedOnly->levels.resize(2);
  for (auto& l : refusedOnly->levels) l.refused = true;
  auto unreadable = std::make_shared<LevelDatabase>();
  unreadable->loadError = "the level database x.json cannot be read: not a regular file";
  auto noRandomizer = MakeDatabase({{OnePlank(0)}});
  noRandomizer->levels[0].useInRandomizer = false;
  const std::vector<std::pair<std::shared_ptr<LevelDatabase>, std::string>> cases = {
      {std::make_shared<LevelDatabase>(), "the level list is empty"},
      {refusedOnly, "no level file could be loaded"},
      {noRandomizer, "no level is marked for the randomizer"},
      {unreadable, "not a regular file"},
  };
  for (const auto& [db, reason] : cases) {
    // Assigning the new harness directly would construct it while the old one was still alive.
    game.reset();  // one game at a time
    game = std::make_unique<GameHarness>(testing_support::GameHarnessOptions{.database = db});
    ASSERT_TRUE(game->Ok());
    // Well past the loading screen, when the game would have opened level 1.
    game->Step(400);
    // An explicit request must be turned down as well, not just the automatic opening after
    // loading.
    GameController::LoadLevel(0, nullptr);
    game->Step(30);
    EXPECT_FALSE(GameController::IsGameActive()) << reason;
    EXPECT_FALSE(LevelController::IsLevelLoaded()) << reason;
    EXPECT_TRUE(LevelController::GetStageLoader()->Planks.empty()) << reason;
    // The HUD may be missing altogether or merely inactive; both mean that no level page is
    // showing.
    GameObject* hud = GameObject::Find("HUD");
    EXPECT_TRUE(!hud || !hud->ActiveInHierarchy()) << reason << ": no level page over an empty board";
    ASSERT_TRUE(SystemMessage::IsAlertShown()) << reason;
    SystemMessage* message = SystemMessage::floatingMessage();
    EXPECT_NE(message->alertText->text().find(reason), std::string::npos) << message->alertText->text();
    EXPECT_EQ(message->alertButtonText->text(), "Quit");
    message->alertButton->Click();
    game->Step(2);
    EXPECT_TRUE(game->runtime().QuitRequested()) << reason;
  }
}

// A two-second timer runs out after about 120 steps, within the limit of 200. The loss switches
// raycasts off and keeps the level index; Revive must still work after the ignored late events.
TEST_F(Flow, TheTimerRunningOutLosesTheLevelAndALateEndChangesNothing) {
  Play(MakeDatabase({{StageBuilder(OnePlank(0)).Timer(2).Build()}}));
  auto spy = testing_support::ScreensSpy::Install();
  ASSERT_TRUE(game->StepUntil([] { return !GameController::IsGameActive(); }, 200));
  EXPECT_FALSE(LevelController::IsRaycastEnabled());
  EXPECT_EQ(LevelController::Save()->DisplayLevelIndex, 0);
  EXPECT_EQ(spy->levelFailed, 1);
  // Late events after the loss reach no screen.
  GameController::OnLevelCompleted();
  GameController::OnLevelFailed();
  EXPECT_EQ(spy->levelCompleted, 0);
  EXPECT_EQ(spy->levelFailed, 1);
  EXPECT_EQ(LevelController::Save()->DisplayLevelIndex, 0);
  GameController::Revive();
  EXPECT_TRUE(GameController::IsGameActive());
  EXPECT_TRUE(LevelController::IsRaycastEnabled());
}

// The counterpart for a win: a late failure and a second completion must not open another screen.
TEST_F(Flow, ALateEndAfterAWinChangesNothing) {
  Play(MakeDatabase({{OnePlank(0)}, {OnePlank(1)}}));
  auto spy = testing_support::ScreensSpy::Install();
  ClearStage();
  ASSERT_TRUE(game->StepUntil([] { return !GameController::IsGameActive(); }, 200));
  EXPECT_EQ(spy->levelCompleted, 1);
  GameController::OnLevelFailed();
  GameController::OnLevelCompleted();
  EXPECT_EQ(spy->levelFailed, 0);
  EXPECT_EQ(spy->levelCompleted, 1);
}

TEST_F(Flow, ProgressSurvivesARestart) {
  auto db = MakeDatabase({{OnePlank(0)}, {OnePlank(1)}});
  std::string dir;
  {
    // Lives in its own block so that it is gone before the second harness starts.
    GameHarness first({.database = db});
    ASSERT_TRUE(first.WaitForBoard());
    ClearStage();
    first.Step(2);
    dir = first.DataDir();
    GameHarness* keep = nullptr;
    (void)keep;
    // The data folder is kept by the second run below.
    first.app().runtime().NotifyQuit();
    // Copied while the first harness still exists, so the second run does not rely on that folder
    // outliving it.
    std::filesystem::copy(dir, dir + "-copy", std::filesystem::copy_options::recursive);
  }
  GameHarness second({.database = db, .dataDir = dir + "-copy"});
  // A returning player starts on the home page, and plays on from there.
  ASSERT_TRUE(second.StepUntil([] { return UIController::IsDisplayed<UIMainMenu>(); }, 600));
  EXPECT_FALSE(LevelController::IsLevelLoaded());
  second.Step(60);
  Rect play = UIController::GetPage<UIMainMenu>()->Play()->GetComponent<RectTransform>()->ScreenRect();
  // Taps the centre of the button's screen rectangle, going through input rather than calling the
  // controller.
  second.Tap({play.x + play.width / 2, play.y + play.height / 2});
  ASSERT_TRUE(second.WaitForBoard());
  EXPECT_EQ(LevelController::DisplayedLevelIndex(), 1);
  EXPECT_EQ(LevelController::MaxReachedLevelIndex(), 1);
  std::filesystem::remove_all(dir + "-copy");
}

TEST(FlowSavedProgress, ADamagedLevelRecordIsClampedAndStillPlays) {
  constexpr int kMax = LevelSave::MAX_LEVEL_INDEX;
  // The level record to load and the four indices expected afterwards. A null logged skips the log
  // check.
  struct Case {
    const char* json;
    int maxReached, display, real, lastPicked;
    const char* logged;
  };
  // 2147483648 is one more than a 32-bit int holds and must become kMax, not wrap to a negative.
  // Negative progress becomes 0, while the real and last-played indices stop at -1. Text in place
  // of a number gives the default 0. A real index of 40 loads unchanged, although the database has
  // two levels.
  for (const Case& c : {
           Case{R"({"MaxReachedLevelIndex":2147483648,"DisplayLevelIndex":4})", kMax, 4, 0, -1, "MaxReachedLevelIndex"},
           Case{R"({"MaxReachedLevelIndex":2147483647,"DisplayLevelIndex":2147483647})", kMax, kMax, 0, -1, "DisplayLevelIndex 2147483647"},
           Case{R"({"MaxReachedLevelIndex":-5,"DisplayLevelIndex":-1,"RealLevelIndex":-7,"LastPlayerLevelIndex":-9})", 0, 0, -1, -1, "clamped to -1"},
           Case{R"({"MaxReachedLevelIndex":3,"DisplayLevelIndex":"three"})", 3, 0, 0, -1, R"("DisplayLevelIndex" = "three")"},
           Case{R"({"MaxReachedLevelIndex":3,"DisplayLevelIndex":2,"RealLevelIndex":40,"IsPlayingRandomLevel":true})", 3, 2, 40, -1, nullptr},
       }) {
    save_fixtures::TempDir dir;
    save_fixtures::WriteFile(dir.File("save"), save_fixtures::SaveText({{"level", c.json}}));
    // Set up before the game so that messages logged while the save loads are captured.
    LogCapture log;
    GameHarness game({.database = MakeDatabase({{OnePlank(0)}, {OnePlank(1)}}), .dataDir = dir.path()});
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(game.StepUntil([] { return LevelController::Instance() != nullptr; }, 600));
    LevelSave* save = LevelController::Save();
    EXPECT_EQ(save->MaxReachedLevelIndex, c.maxReached) << c.json;
    EXPECT_EQ(save->DisplayLevelIndex, c.display) << c.json;
    EXPECT_EQ(save->RealLevelIndex, c.real) << c.json;
    EXPECT_EQ(save->LastPlayerLevelIndex, c.lastPicked) << c.json;
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << c.json;
    }
    // The next level plays (a stale database pick is picked again), and winning it stays in range.
    GameController::LoadNextLevel(nullptr);
    ASSERT_TRUE(game.WaitForBoard()) << c.json;
    EXPECT_GE(save->RealLevelIndex, 0) << c.json;
    // Only indices 0 and 1 exist, so the stale 40 must have been replaced by now.
    EXPECT_LT(save->RealLevelIndex, 2) << c.json;
    ClearStage();
    game.Step(2);
    // Starting from kMax, a win must not push the index past the limit.
    EXPECT_LE(save->DisplayLevelIndex, kMax) << c.json;
    EXPECT_GE(save->DisplayLevelIndex, 1) << c.json;
  }
}
