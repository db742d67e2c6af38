#include <gtest/gtest.h>

#include <filesystem>

#include "puzzle/board/base_hole_behavior.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/flow/level_save.h"
#include "puzzle/timer/gameplay_timer.h"
#include "tests/support/board_fixtures.h"
#include "tests/support/game_harness.h"
#include "tests/support/screens_spy.h"

using namespace engine;
using testing_support::GameHarness;
using testing_support::MakeDatabase;
using testing_support::StageBuilder;

namespace {
StageData OnePlank(float x) {
  return StageBuilder()
      .Hole(x, 0, true)
      .Hole(x + 3, 0)
      .Plank(PlankType::Custom_shape_Dot, 0, {x, 0}, 0, {{0, 0}})
      .Build();
}

// Clears the stage on the board by destroying its planks (the counting path a fall takes).
void ClearStage() {
  auto planks = LevelController::GetStageLoader()->Planks;
  for (PlankBehavior* p : planks)
    if (p->gameObject()->ActiveSelf()) p->DestroyPlank();
}

struct Flow : ::testing::Test {
  std::unique_ptr<GameHarness> game;
  void Play(std::shared_ptr<LevelDatabase> db) {
    game = std::make_unique<GameHarness>(testing_support::GameHarnessOptions{.database = db});
    ASSERT_TRUE(game->Ok());
    ASSERT_TRUE(game->WaitForBoard());
  }
};
}  // namespace

TEST_F(Flow, OnlyTheLastOfThreeStagesCompletesTheLevelAndEachStageRestartsTheTimer) {
  Play(MakeDatabase({{StageBuilder(OnePlank(0)).Build(), StageBuilder().Hole(1, 1, true).Hole(3, 3).Plank(PlankType::Custom_shape_Dot, 0, {1, 1}, 0, {{0, 0}}).Timer(45).Build(), OnePlank(-2)}}));
  GameplayTimer* timer = LevelController::GetGameplayTimer();
  float before = timer->CurrentTime();
  game->Step(120);
  EXPECT_NEAR(timer->CurrentTime(), before - 2.0f, 1e-3);
  ClearStage();
  EXPECT_FALSE(timer->IsActive()) << "a cleared stage stops the count at once";
  ASSERT_TRUE(game->WaitForBoard());
  EXPECT_EQ(LevelController::StageId(), 1);
  EXPECT_TRUE(GameController::IsGameActive());
  // Counting since the stage loaded behind the cover: the stage's own length.
  EXPECT_LE(timer->CurrentTime(), 45);
  EXPECT_GT(timer->CurrentTime(), 43.5f);
  ClearStage();
  ASSERT_TRUE(game->WaitForBoard());
  EXPECT_GT(timer->CurrentTime(), 118.5f) << "back to the game's length";
  EXPECT_EQ(LevelController::Save()->DisplayLevelIndex, 0);
  ClearStage();
  game->Step(2);
  EXPECT_FALSE(GameController::IsGameActive());
  EXPECT_EQ(LevelController::Save()->DisplayLevelIndex, 1);
}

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

TEST_F(Flow, PastTheEndARandomizerLevelIsPlayedAndItsReplayIsTheSameLevel) {
  auto db = MakeDatabase({{OnePlank(0)}, {OnePlank(-1)}, {OnePlank(1)}, {OnePlank(2)}});
  db->levels[0].useInRandomizer = false;
  db->levels[2].useInRandomizer = false;
  Play(db);
  for (int attempt = 0; attempt < 6; ++attempt) {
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
    EXPECT_EQ(LevelController::Save()->RealLevelIndex, real);
    GameController::LoadLevel(0, nullptr);
    ASSERT_TRUE(game->WaitForBoard());
  }
}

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
    GameHarness first({.database = db});
    ASSERT_TRUE(first.WaitForBoard());
    ClearStage();
    first.Step(2);
    dir = first.DataDir();
    GameHarness* keep = nullptr;
    (void)keep;
    // The data folder is kept by the second run below.
    first.app().runtime().NotifyQuit();
    std::filesystem::copy(dir, dir + "-copy", std::filesystem::copy_options::recursive);
  }
  GameHarness second({.database = db, .dataDir = dir + "-copy"});
  ASSERT_TRUE(second.WaitForBoard());
  EXPECT_EQ(LevelController::DisplayedLevelIndex(), 1);
  EXPECT_EQ(LevelController::MaxReachedLevelIndex(), 1);
  std::filesystem::remove_all(dir + "-copy");
}
