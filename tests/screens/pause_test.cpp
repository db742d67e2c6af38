/*
 * Drives the pause page of a running game by taps and checks what pausing, resuming and leaving do
 * to the count-down, the lives and the open pages. Each test starts a game on small made-up
 * levels, with or without a timer, then goes from the game page to pause and, where it leaves,
 * through the quit question to the main menu. The state they watch is global to the running game:
 * the gameplay timer, the lives with their lock, and the flag for an open popup. A leftover in any
 * of these is what the closing checks look for.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "lives/lives_system.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/timer/gameplay_timer.h"
#include "screens/controller/overlay.h"
#include "screens/controller/ui_controller.h"
#include "screens/game/ui_game.h"
#include "screens/menu/ui_main_menu.h"
#include "screens/pause/ui_pause.h"
#include "tests/support/board_fixtures.h"
#include "tests/support/game_harness.h"
#include "tests/support/panel_taps.h"

using namespace engine;
using testing_support::GameHarness;
using testing_support::StageBuilder;

namespace {

// A timer of 0 builds stages without a count-down at all, not with one of zero length. The two
// stages differ only by a shift of 1 in x.
std::shared_ptr<LevelDatabase> PauseLevels(float timer) {
  auto stage = [timer](float x) {
    StageBuilder b;
    b.Hole(x, 0, true).Hole(x + 3, 0).Plank(PlankType::Custom_shape_Dot, 0, {x, 0}, 0, {{0, 0}});
    if (timer > 0) b.Timer(timer);
    return b.Build();
  };
  return testing_support::MakeDatabase({{stage(0)}, {stage(1)}});
}

struct PausePanel : ::testing::Test {
  std::unique_ptr<GameHarness> game;
  void Play(float timer) {
    // The old game is destroyed before the new one is built, since make_unique alone would have
    // both alive at once. The ASSERTs leave only this helper, not the test that called it.
    game.reset();
    game = std::make_unique<GameHarness>(testing_support::GameHarnessOptions{.database = PauseLevels(timer)});
    ASSERT_TRUE(game->Ok());
    ASSERT_TRUE(game->WaitForBoard());
  }
  UIPause* Pause() { return UIController::GetPage<UIPause>(); }
  bool Tap(Button* b) { return testing_support::TapWhenUsable(*game, b); }
};

}  // namespace

TEST_F(PausePanel, PauseHoldsTheCountDownAndContinueResumesItWhereItStopped) {
  Play(40);
  GameplayTimer* timer = LevelController::GetGameplayTimer();
  // Lets the count-down run for a while, so the held value is not simply the starting one.
  game->Step(60);
  ASSERT_TRUE(Tap(UIController::GetPage<UIGame>()->Pause()));
  ASSERT_TRUE(UIController::IsDisplayed<UIPause>());
  EXPECT_TRUE(UIController::IsPopupOpened()) << "the board ignores touches";
  float held = timer->CurrentTime();
  game->Step(300);
  // Compared as equal and not merely as near: 300 frames of pause must take nothing off.
  EXPECT_FLOAT_EQ(timer->CurrentTime(), held);
  ASSERT_TRUE(Tap(Pause()->continueButton));
  ASSERT_TRUE(game->StepUntil([] { return !UIController::IsDisplayed<UIPause>(); }, 60));
  EXPECT_FALSE(UIController::IsPopupOpened());
  // The half second covers the frames that pass while the page closes, in which the timer may
  // already be running.
  EXPECT_NEAR(timer->CurrentTime(), held, 0.5f) << "resumed where it stopped";
  game->Step(120);
  // Proves the timer really runs again; the check above would also pass if it had stayed frozen.
  EXPECT_LT(timer->CurrentTime(), held - 1.5f);
}

TEST_F(PausePanel, PausingAnUntimedLevelTouchesNoTimer) {
  Play(0);
  GameplayTimer* timer = LevelController::GetGameplayTimer();
  // An untimed level may have no timer object or an idle one. Both are accepted, and the state
  // found here is compared after the pause.
  bool running = timer && timer->IsActive();
  ASSERT_TRUE(Tap(UIController::GetPage<UIGame>()->Pause()));
  ASSERT_TRUE(Tap(Pause()->closeButton));
  game->Step(30);
  EXPECT_FALSE(UIController::IsDisplayed<UIPause>());
  if (timer) {
    EXPECT_EQ(timer->IsActive(), running);
  }
}

TEST_F(PausePanel, LeavingCostsTheLevelsLifeUnlessLivesAreInfinite) {
  struct Case {
    const char* name;
    bool infinite;
    bool cancelFirst;
    int livesLost;
  };
  const Case cases[] = {
      {"confirmed", false, false, 1},
      {"cancelled, then confirmed", false, true, 1},
      {"infinite lives", true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Play(0);
    // Switched on after Play, because it must apply to the game that Play has just created.
    if (c.infinite) LivesSystem::EnableInfiniteMode(3600);
    int lives = LivesSystem::Lives();
    // The life at stake is locked while the level runs. Leaving has to release the lock, whether
    // or not a life is lost, as checked at the end of the round.
    ASSERT_TRUE(LivesSystem::IsLifeLocked());
    ASSERT_TRUE(Tap(UIController::GetPage<UIGame>()->Pause()));
    ASSERT_TRUE(Tap(Pause()->quitButton));
    if (c.infinite) {
      EXPECT_FALSE(Pause()->levelQuitPopUp->IsOpened()) << "no question with infinite lives";
    } else {
      ASSERT_TRUE(Pause()->levelQuitPopUp->IsOpened());
      if (c.cancelFirst) {
        ASSERT_TRUE(Tap(Pause()->levelQuitPopUp->closeBigButton));
        EXPECT_FALSE(Pause()->levelQuitPopUp->IsOpened());
        EXPECT_TRUE(UIController::IsDisplayed<UIPause>()) << "cancelling leaves the pause open";
        EXPECT_EQ(LivesSystem::Lives(), lives);
        // Cancelling cost nothing, so the question is asked a second time and the confirmed case
        // then costs one life, not two.
        ASSERT_TRUE(Tap(Pause()->quitButton));
      }
      ASSERT_TRUE(Tap(Pause()->levelQuitPopUp->confirmButton));
    }
    // The menu can be displayed while the overlay still covers it, so the wait is for both
    // conditions before the end state is read.
    ASSERT_TRUE(game->StepUntil([] { return UIController::IsDisplayed<UIMainMenu>() && !Overlay::IsShown(); }, 300));
    EXPECT_FALSE(UIController::IsDisplayed<UIPause>());
    EXPECT_FALSE(UIController::IsDisplayed<UIGame>());
    EXPECT_FALSE(UIController::IsPopupOpened());
    EXPECT_FALSE(LivesSystem::IsLifeLocked());
    EXPECT_EQ(LivesSystem::Lives(), lives - c.livesLost);
  }
}

TEST_F(PausePanel, RapidTapsThroughPauseAndQuitLeaveOnePageAndNoPopup) {
  Play(30);
  UIGame* page = UIController::GetPage<UIGame>();
  // Nine rounds with pauses of 0, 3, up to 24 frames. With the fixed 40 below, quitting starts 40
  // to 64 frames after the last tap of the first storm.
  for (int wait = 0; wait <= 24; wait += 3) {
    SCOPED_TRACE(wait);
    ASSERT_TRUE(game->WaitForBoard());
    int lives = LivesSystem::Lives();
    // Pause, continue and pause again hammered on consecutive frames.
    for (int f = 0; f < 30; ++f) {
      // Frames cycle through pause, continue and close. The taps go to the button centres without
      // asking whether the button can be used, unlike the Tap helper, so they also land in the
      // middle of transitions.
      Button* b = f % 3 == 0 ? page->Pause() : f % 3 == 1 ? Pause()->continueButton : Pause()->closeButton;
      game->Tap(testing_support::ButtonCenter(b));
      game->Step(1);
    }
    game->Step(wait);
    game->Step(40);
    // The storm may end with the page open or closed, and both are fine. If it closed, nothing of
    // it may remain, and it is opened again for the quit part.
    if (!UIController::IsDisplayed<UIPause>()) {
      EXPECT_FALSE(UIController::IsPopupOpened());
      EXPECT_TRUE(LevelController::GetGameplayTimer()->IsActive()) << "no pause left holding the count-down";
      ASSERT_TRUE(Tap(page->Pause()));
    }
    // Quit and confirm hammered together.
    for (int f = 0; f < 20; ++f) {
      // Even frames tap quit and odd frames tap confirm, so later pairs arrive while the level is
      // already being left.
      Button* b = f % 2 ? Pause()->levelQuitPopUp->confirmButton : Pause()->quitButton;
      game->Tap(testing_support::ButtonCenter(b));
      game->Step(1);
    }
    ASSERT_TRUE(game->StepUntil([] { return UIController::IsDisplayed<UIMainMenu>() && !Overlay::IsShown(); }, 300));
    EXPECT_EQ(LivesSystem::Lives(), lives - 1) << "one life, however many taps";
    EXPECT_FALSE(UIController::IsPopupOpened());
    EXPECT_FALSE(UIController::IsDisplayed<UIGame>());
    // Gives back the life just lost and loads a level again, so the next round starts from a
    // running level with the same number of lives.
    LivesSystem::AddLife(1, false);
    GameController::LoadLevel(0, nullptr);
  }
}
