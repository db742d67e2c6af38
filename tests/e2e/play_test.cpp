#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "framework/audio/music_source.h"
#include "puzzle/board/base_hole_behavior.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/screw_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/flow/level_save.h"
#include "puzzle/level/level_loader.h"
#include "tests/support/game_harness.h"

using namespace engine;
using testing_support::GameHarness;

namespace {
std::shared_ptr<const LevelDatabase> SmallDatabase() {
  auto db = std::make_shared<LevelDatabase>();
  LoadLevelDatabase(std::string(SCREWS_SOURCE_DIR) + "/tests/data/levels_small/database.json", *db);
  return db;
}

Vec3 HolePosition(int index) { return LevelController::GetStageLoader()->BaseHoles[index]->Position(); }

// Taps the screw in hole `from`, then hole `to`, the way a player does.
void Move(GameHarness& game, int from, int to) {
  game.TapWorld(HolePosition(from));
  game.Step(3);
  ASSERT_NE(ScrewBehavior::SelectedScrew(), nullptr) << "no screw lifted at hole " << from;
  game.TapWorld(HolePosition(to));
  game.Step(20);
  game.WaitForRest();
}
}  // namespace

TEST(EndToEnd, PlaysLevelsThroughTapsOnly) {
  GameHarness game({.database = SmallDatabase()});
  ASSERT_TRUE(game.Ok());
  ASSERT_TRUE(game.WaitForBoard());
  EXPECT_EQ(LevelController::DisplayedLevelIndex(), 0);
  MusicSource* music = MusicSource::ActiveMusicSource();
  ASSERT_NE(music, nullptr) << "the game scene's music plays from the start";
  EXPECT_TRUE(music->GetComponent<AudioSource>()->IsPlaying());

  // Level 1: the screw leaves the lower hole for the upper one, and the plank falls.
  Move(game, 1, 0);
  ASSERT_TRUE(game.StepUntil([] { return !GameController::IsGameActive(); }, 600));
  EXPECT_EQ(LevelController::Save()->DisplayLevelIndex, 1);
  EXPECT_EQ(LevelController::Save()->MaxReachedLevelIndex, 1);
  EXPECT_EQ(LevelController::GetCurrentLevelReward(), 50);

  // The next level opens after the card; level 2 then level 3, whose first stage only advances it.
  ASSERT_TRUE(game.StepUntil([] { return LevelController::DisplayedLevelIndex() == 1 && LevelController::IsLevelLoaded(); }, 600));
  ASSERT_TRUE(game.WaitForBoard());
  Move(game, 0, 3);  // the long top plank swings on its right screw
  Move(game, 1, 0);  // and falls; the left bar keeps its two screws
  Move(game, 2, 4);
  ASSERT_TRUE(game.StepUntil([] { return LevelController::DisplayedLevelIndex() == 2; }, 900));

  ASSERT_TRUE(game.StepUntil([] { return LevelController::IsLevelLoaded() && GameController::IsGameActive(); }, 600));
  ASSERT_TRUE(game.WaitForBoard());
  Move(game, 0, 2);
  Move(game, 1, 0);
  ASSERT_TRUE(game.StepUntil([] { return LevelController::StageId() == 1 && LevelController::GetStageLoader()->StageLoaded(); }, 600));
  EXPECT_TRUE(GameController::IsGameActive()) << "only the last stage completes the level";
  ASSERT_TRUE(game.WaitForBoard());
  Move(game, 0, 1);
  ASSERT_TRUE(game.StepUntil([] { return !GameController::IsGameActive(); }, 600));
  EXPECT_EQ(LevelController::Save()->DisplayLevelIndex, 3);
}
