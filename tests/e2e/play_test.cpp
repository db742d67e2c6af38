/*
 * Plays the whole game through taps and checks what the player would see and what reaches the save
 * file. Move and TapButton turn holes and buttons into screen taps, then step frames so that the
 * game can react. The stage loader, pages, currency and lives are read through static accessors,
 * so a GameHarness must be alive and its board ready before the helpers are used. ReadSave forces
 * a save and parses the records back from disk, so progress is checked there as well as in memory.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "economy/currency_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/audio/music_source.h"
#include "lives/lives_system.h"
#include "puzzle/board/base_hole_behavior.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/screw_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/flow/level_save.h"
#include "puzzle/timer/gameplay_timer.h"
#include "puzzle/level/level_loader.h"
#include "screens/controller/ui_controller.h"
#include "screens/end/ui_complete.h"
#include "screens/end/ui_game_over.h"
#include "startup/save/save_controller.h"
#include "startup/save/string_hash.h"
#include "tests/support/board_fixtures.h"
#include "tests/support/game_harness.h"
#include "tests/support/save_fixtures.h"
#include "tests/support/ui_taps.h"

using namespace engine;
using testing_support::GameHarness;

namespace {
// A stage with a 2-second timer, short enough to be lost by simply stepping frames. Its one plank
// is pinned at x, and a second hole lies 3 units to the right.
StageData OnePlank(float x) {
  return testing_support::StageBuilder()
      .Hole(x, 0, true)
      .Hole(x + 3, 0)
      .Plank(PlankType::Custom_shape_Dot, 0, {x, 0}, 0, {{0, 0}})
      .Timer(2)
      .Build();
}

std::shared_ptr<const LevelDatabase> SmallDatabase() {
  auto db = std::make_shared<LevelDatabase>();
  LoadLevelDatabase(std::string(SCREWS_SOURCE_DIR) + "/tests/data/levels_small/database.json", *db);
  return db;
}

// Looked up afresh at each call, because BaseHoles belongs to the stage loaded at that moment.
Vec3 HolePosition(int index) { return LevelController::GetStageLoader()->BaseHoles[index]->Position(); }

// Taps the screw in hole `from`, then hole `to`, the way a player does.
void Move(GameHarness& game, int from, int to) {
  game.TapWorld(HolePosition(from));
  game.Step(3);
  // A failed ASSERT returns from this helper only: the test is marked as failed, but its next line
  // still runs.
  ASSERT_NE(ScrewBehavior::SelectedScrew(), nullptr) << "no screw lifted at hole " << from;
  game.TapWorld(HolePosition(to));
  game.Step(20);
  game.WaitForRest();
}

// Being active is not enough for a tap to count: the canvas must be visible and the button near
// full size, so a button still scaling up is not tapped early. Null is accepted and gives false.
bool Usable(Button* b) {
  return b && b->gameObject()->ActiveInHierarchy() && b->IsInteractable() &&
         b->GetComponent<RectTransform>()->GetCanvas()->IsVisible() &&
         b->gameObject()->transform().LocalScale().x > 0.99f;
}

// Waits until the button can be pressed, then taps its centre.
void TapButton(GameHarness& game, Button* button) {
  // Up to 600 frames are allowed, since pages may still be animating when the caller gets here.
  ASSERT_TRUE(game.StepUntil([&] { return Usable(button); }, 600)) << "the button never became usable";
  Rect r = button->GetComponent<RectTransform>()->ScreenRect();
  game.Tap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
  game.Step(2);
}

struct SavedState {
  int coins = 0;
  int lives = 0;
  int displayLevel = 0;
};
SavedState ReadSave(const std::string& dir) {
  // Saves first, so the file holds the present state and not that of an earlier save.
  SaveController::Save(true, false);
  const std::string text = save_fixtures::ReadFile(dir + "/save");
  auto record = [&](const char* name) {
    return nlohmann::json::parse(save_fixtures::RecordJson(text, name), nullptr, false);
  };
  SavedState s;
  // value() gives 0 for a field the record lacks, so a missing entry shows up as a wrong number in
  // the test.
  s.coins = record("currency:0").value("amount", 0);
  s.lives = record("Lives").value("LivesCount", 0);
  s.displayLevel = record("level").value("DisplayLevelIndex", 0);
  return s;
}
}  // namespace

TEST(EndToEnd, AWinCountsTheRewardUpAndNextOpensTheNextLevelWithCoinsAndLivesSaved) {
  GameHarness game({.database = SmallDatabase()});
  ASSERT_TRUE(game.Ok());
  ASSERT_TRUE(game.WaitForBoard());
  EXPECT_EQ(LevelController::DisplayedLevelIndex(), 0);
  MusicSource* music = MusicSource::ActiveMusicSource();
  ASSERT_NE(music, nullptr) << "the game scene's music plays from the start";
  EXPECT_TRUE(music->GetComponent<AudioSource>()->IsPlaying());
  // Read from disk as it plays: decoded whole it would hold some 7 MB for the whole run.
  EXPECT_TRUE(music->GetComponent<AudioSource>()->Clip()->Streamed());
  EXPECT_GE(music->GetComponent<AudioSource>()->Voice(), 0);
  int coinsBefore = CurrencyController::Get(CurrencyType::Coins);
  EXPECT_EQ(LivesSystem::Lives(), 5);
  EXPECT_TRUE(LivesSystem::IsLifeLocked()) << "the level stakes a life";

  // Level 1: the screw leaves the lower hole for the upper one, and the plank falls.
  Move(game, 1, 0);
  // The money gift comes first; a coin box may pay there, before the level's own reward.
  ASSERT_TRUE(testing_support::PassMoneyGift(game));
  coinsBefore = CurrencyController::Get(CurrencyType::Coins);
  auto* complete = UIController::GetPage<UIComplete>();
  EXPECT_EQ(complete->CurrentReward(), 50);
  // The label counts up through values below the reward before the coins are credited.
  bool sawPartial = false;
  // The condition is checked between frames, which lets it sample the label while it counts. It
  // ends when the 50 coins arrive, so sawPartial can be set only by text shown up to that moment.
  ASSERT_TRUE(game.StepUntil(
      [&] {
        const std::string& t = complete->RewardText()->text();
        if (t != "+0" && t != "+50") sawPartial = true;
        return CurrencyController::Get(CurrencyType::Coins) == coinsBefore + 50;
      },
      600));
  EXPECT_TRUE(sawPartial);
  EXPECT_EQ(complete->RewardText()->text(), "+50");

  TapButton(game, complete->NextButton());
  ASSERT_TRUE(game.WaitForBoard());
  EXPECT_EQ(LevelController::DisplayedLevelIndex(), 1);
  EXPECT_FALSE(UIController::IsDisplayed<UIComplete>());
  SavedState saved = ReadSave(game.DataDir());
  EXPECT_EQ(saved.coins, coinsBefore + 50);
  // The life staked at the start of the level is not spent by a win.
  EXPECT_EQ(saved.lives, 5);
  EXPECT_EQ(saved.displayLevel, 1);

  // Level 2 is played too, through taps only.
  Move(game, 0, 3);
  // Depends on the move before it: hole 0 is free only because its screw has just gone to hole 3.
  Move(game, 1, 0);
  Move(game, 2, 4);
  ASSERT_TRUE(testing_support::PassMoneyGift(game));
  EXPECT_EQ(LevelController::DisplayedLevelIndex(), 2);
}

TEST(EndToEnd, ALevelLostOnTimeOffersGameOverAndReplayCostsALife) {
  auto db = testing_support::MakeDatabase({{OnePlank(0)}});
  GameHarness game({.database = db});
  ASSERT_TRUE(game.WaitForBoard());
  ASSERT_TRUE(game.StepUntil([] { return UIController::IsDisplayed<UIGameOver>(); }, 400));
  auto* over = UIController::GetPage<UIGameOver>();
  EXPECT_EQ(over->AdditionalTimeText()->text(), "+30s");
  // Running out of time does not take the life yet. It goes when Replay is pressed, which is why
  // the count is 4 further down.
  EXPECT_EQ(LivesSystem::Lives(), 5);

  // Without an ad service the revive stays offered and nothing changes.
  TapButton(game, over->Revive());
  game.Step(10);
  EXPECT_TRUE(UIController::IsDisplayed<UIGameOver>());
  EXPECT_FALSE(GameController::IsGameActive());

  TapButton(game, over->Replay());
  ASSERT_TRUE(game.WaitForBoard());
  EXPECT_EQ(LivesSystem::Lives(), 4);
  EXPECT_TRUE(LivesSystem::Status().NewLifeTimerEnabled());
  EXPECT_EQ(LevelController::DisplayedLevelIndex(), 0) << "the same level again";
  // The time left is close to the full 2 s again, so the level was restarted with a fresh timer
  // and not resumed from zero.
  EXPECT_GT(LevelController::GetGameplayTimer()->CurrentTime(), 1.5f);
  EXPECT_EQ(ReadSave(game.DataDir()).lives, 4);
}
