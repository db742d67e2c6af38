/*
 * Plays tiny one-plank levels and works the pages by tapping, including at awkward moments, then
 * checks what is displayed and what happened to lives, coins and the countdown. The fixture owns
 * the running game, and a test must call Play before it looks up pages, which are reached through
 * static controllers. Time is advanced by stepping frames, 60 to the second, so waits are given in
 * frames; the shop test also moves a wall clock by hand. The rewarded-video service is static too,
 * and the fixture clears it after each test.
 */
#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "economy/currency_controller.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "lives/lives_system.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/timer/gameplay_timer.h"
#include "lives/ui/ui_add_lives_panel.h"
#include "screens/controller/overlay.h"
#include "screens/controller/ui_animations.h"
#include "screens/controller/ui_controller.h"
#include "screens/end/ui_complete.h"
#include "screens/end/ui_game_over.h"
#include "screens/game/ui_game.h"
#include "screens/game_screens.h"
#include "screens/menu/ui_main_menu.h"
#include "screens/store/ui_store.h"
#include "engine/time/clock.h"
#include "tests/support/board_fixtures.h"
#include "tests/support/game_harness.h"
#include "tests/support/ui_taps.h"

using namespace engine;
using testing_support::GameHarness;
using testing_support::StageBuilder;

namespace {
// The plank sits on the hole at x, with a second hole 3 units to the right. With a timer of 0 the
// builder's own default stays in force; the replay test below sees more than 119 seconds after a
// restart.
StageData OnePlank(float x, float timer = 0) {
  StageBuilder b;
  b.Hole(x, 0, true).Hole(x + 3, 0).Plank(PlankType::Custom_shape_Dot, 0, {x, 0}, 0, {{0, 0}});
  if (timer > 0) b.Timer(timer);
  return b.Build();
}

// Destroys the active planks, which finishes the stage: a level with more stages moves to the next
// one, and the last stage leads to the money gift. The result takes frames to appear, so callers
// must wait for it.
void ClearStage() {
  for (PlankBehavior* p : LevelController::GetStageLoader()->Planks)
    if (p->gameObject()->ActiveSelf()) p->DestroyPlank();
}

Vec2 Center(Button* b) {
  Rect r = b->GetComponent<RectTransform>()->ScreenRect();
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// Stricter than being displayed: the button must also accept input, lie on a visible canvas and
// have grown to full size. One still scaling in at 0.5 is not ready. The button must have a
// RectTransform under a canvas, as neither is checked for null.
bool Usable(Button* b) {
  return b->gameObject()->ActiveInHierarchy() && b->IsInteractable() &&
         b->GetComponent<RectTransform>()->GetCanvas()->IsVisible() &&
         b->gameObject()->transform().LocalScale().x > 0.99f;
}

struct Pages : ::testing::Test {
  std::unique_ptr<GameHarness> game;
  void Play(std::shared_ptr<LevelDatabase> db) {
    game = std::make_unique<GameHarness>(testing_support::GameHarnessOptions{.database = db});
    ASSERT_TRUE(game->Ok());
    ASSERT_TRUE(game->WaitForBoard());
  }
  // Runs before the game member is destroyed. Some tests install a service that refers to their
  // own local variables, which are gone by now, so it must not remain set for the next test.
  ~Pages() override { AdsManager::SetRewardedService(nullptr); }
  UIGame* Game() { return UIController::GetPage<UIGame>(); }
  void TapWhenUsable(Button* b) {
    // Allows up to 15 seconds. If the button never becomes usable the helper returns here without
    // tapping, and the position is taken only afterwards, when the button has come to rest.
    ASSERT_TRUE(game->StepUntil([&] { return Usable(b); }, 900));
    game->Tap(Center(b));
    game->Step(2);
  }
  // Nothing half-open: one page for what the game is doing, the overlay gone.
  void ExpectSettled() {
    EXPECT_FALSE(Overlay::IsShown());
    // Whether a game is active decides which page is right: the game page while playing, otherwise
    // exactly one of the other three.
    bool playing = GameController::IsGameActive();
    EXPECT_EQ(UIController::IsDisplayed<UIGame>(), playing);
    if (playing) {
      EXPECT_FALSE(UIController::IsDisplayed<UIComplete>());
      EXPECT_FALSE(UIController::IsDisplayed<UIGameOver>());
      EXPECT_FALSE(UIController::IsDisplayed<UIMainMenu>());
      EXPECT_TRUE(LevelController::IsLevelLoaded());
    }
    // Each displayed page adds 1, so game over left open under the home page gives 2, and no page
    // at all gives 0. Both fail.
    int shown = UIController::IsDisplayed<UIGame>() + UIController::IsDisplayed<UIComplete>() +
                UIController::IsDisplayed<UIGameOver>() + UIController::IsDisplayed<UIMainMenu>();
    EXPECT_EQ(shown, 1);
  }
};

// Three one-plank levels.
std::shared_ptr<LevelDatabase> Levels(float timer = 0) {
  return testing_support::MakeDatabase({{OnePlank(0, timer)}, {OnePlank(1, timer)}, {OnePlank(-1, timer)}});
}
}  // namespace

// Makes 26 rounds, with the hammering starting 0, 12 and so on up to 300 frames after the gift.
// Each round starts in the level the last one opened, and the displayed index keeps rising beyond
// the three levels supplied.
TEST_F(Pages, TapsAtEveryMomentOfTheLevelCompletePageLeadOnExactlyOnce) {
  Play(Levels());
  auto* complete = UIController::GetPage<UIComplete>();
  auto* menu = UIController::GetPage<UIMainMenu>();
  for (int wait = 0; wait <= 300; wait += 12) {
    SCOPED_TRACE(wait);
    // Read before the stage is cleared, because winning moves the index on.
    int level = LevelController::DisplayedLevelIndex();
    ClearStage();
    ASSERT_TRUE(testing_support::PassMoneyGift(*game));
    game->Step(wait);
    // Next and Home hammered on alternate frames, then the play button of the home page.
    for (int f = 0; f < 80; ++f) {
      // Taps go to the button centres whether or not they are ready, so some land on buttons that
      // are still hidden or animating. Even frames hit Next, odd ones Home.
      game->Tap(Center(f % 2 ? complete->Home() : complete->NextButton()));
      game->Step(1);
    }
    game->Step(60);
    // The hammering may have ended before the page accepted a tap, in which case one ordinary tap
    // moves on. If Home won instead, the loop below presses Play until the home page is gone.
    if (UIController::IsDisplayed<UIComplete>()) TapWhenUsable(complete->NextButton());
    for (int f = 0; f < 40 && UIController::IsDisplayed<UIMainMenu>(); ++f) {
      game->Tap(Center(menu->Play()));
      game->Step(1);
    }
    ASSERT_TRUE(game->WaitForBoard());
    game->Step(30);
    ExpectSettled();
    EXPECT_EQ(LevelController::DisplayedLevelIndex(), level + 1) << "one level on, never two";
    EXPECT_EQ(LivesSystem::Lives(), 5) << "a won level costs no life";
  }
}

TEST_F(Pages, TapsAtEveryMomentOfTheGameOverPageReplayOnceForOneLife) {
  Play(Levels(2));
  auto* over = UIController::GetPage<UIGameOver>();
  int lives = LivesSystem::Lives();
  for (int wait = 0; wait <= 60; wait += 5) {
    SCOPED_TRACE(wait);
    // The two-second countdown is left to run out, about 120 frames, to lose the level.
    ASSERT_TRUE(game->StepUntil([] { return !GameController::IsGameActive(); }, 300));
    game->Step(wait);
    for (int f = 0; f < 50; ++f) {
      // Revive gets one tap in three and Replay the other two, starting with Revive.
      Button* b = f % 3 == 0 ? over->Revive() : over->Replay();
      game->Tap(Center(b));
      game->Step(1);
    }
    game->Step(30);
    if (UIController::IsDisplayed<UIGameOver>()) TapWhenUsable(over->Replay());
    ASSERT_TRUE(game->WaitForBoard());
    game->Step(20);
    ExpectSettled();
    // The expected count is lowered inside the check, which evaluates it once, and is carried into
    // the next round.
    EXPECT_EQ(LivesSystem::Lives(), --lives) << "each replay takes one life";
    EXPECT_EQ(LevelController::DisplayedLevelIndex(), 0);
    // Stops while a life is left. Starting from five lives, that is after four rounds, with waits
    // of 0, 5, 10 and 15 frames.
    if (lives == 1) break;
  }
}

TEST_F(Pages, WithNoLivesLeftReplayAndPlayOfferALifeForAVideo) {
  Play(Levels(2));
  // Takes the lives while the level is still running. The level carries on until its countdown
  // ends, so the shortage is first met on the game-over page.
  LivesSystem::TakeLife(5);
  auto* over = UIController::GetPage<UIGameOver>();
  auto* addLives = UIController::GetPage<UIAddLivesPanel>();
  ASSERT_TRUE(game->StepUntil([] { return UIController::IsDisplayed<UIGameOver>(); }, 300));
  TapWhenUsable(over->Replay());
  ASSERT_TRUE(game->StepUntil([&] { return Usable(addLives->closeButton); }, 60));
  TapWhenUsable(addLives->closeButton);
  game->Step(40);
  EXPECT_FALSE(UIController::IsDisplayed<UIAddLivesPanel>());
  EXPECT_TRUE(UIController::IsDisplayed<UIGameOver>()) << "closed without a life: the page stays";
  TapWhenUsable(over->Menu());
  ASSERT_TRUE(game->StepUntil([] { return UIController::IsDisplayed<UIMainMenu>(); }, 120));
  // Installed only for the second half, since the first closes the panel without asking for a
  // video.
  AdsManager::SetRewardedService([](AdsManager::BoolCallback done) { done(true); });
  TapWhenUsable(UIController::GetPage<UIMainMenu>()->Play());
  ASSERT_TRUE(game->StepUntil([&] { return Usable(addLives->button); }, 60));
  TapWhenUsable(addLives->button);
  ASSERT_TRUE(game->WaitForBoard()) << "the life from the video starts the level";
  // The count goes from 0 to 1 and stays there: starting the level does not use up the life.
  EXPECT_EQ(LivesSystem::Lives(), 1);
  EXPECT_FALSE(UIController::IsDisplayed<UIAddLivesPanel>());
}

TEST_F(Pages, AWatchedVideoTriplesTheRewardAndRevivesWithThirtySeconds) {
  Play(Levels(2));
  int watched = 0;
  // Counts the requests, so the test can tell that one tap asked for exactly one video.
  AdsManager::SetRewardedService([&](AdsManager::BoolCallback done) {
    ++watched;
    done(true);
  });
  ClearStage();
  ASSERT_TRUE(testing_support::PassMoneyGift(*game));
  int coins = CurrencyController::Get(CurrencyType::Coins);
  auto* complete = UIController::GetPage<UIComplete>();
  TapWhenUsable(complete->MultiplyButton());
  // Waits for the exact total, as coins may arrive over several frames. The balance must reach 200
  // above the one read before the tap, while the page's own label ends at 150.
  ASSERT_TRUE(game->StepUntil([&] { return CurrencyController::Get(CurrencyType::Coins) == coins + 200; }, 600));
  EXPECT_EQ(watched, 1);
  EXPECT_EQ(complete->RewardText()->text(), "+150");
  TapWhenUsable(complete->NextButton());
  ASSERT_TRUE(game->WaitForBoard());

  ASSERT_TRUE(game->StepUntil([] { return UIController::IsDisplayed<UIGameOver>(); }, 300));
  auto* over = UIController::GetPage<UIGameOver>();
  EXPECT_EQ(over->AdditionalTimeText()->text(), "+30s");
  TapWhenUsable(over->Revive());
  ASSERT_TRUE(game->StepUntil([] { return GameController::IsGameActive(); }, 60));
  // The tolerance of 0.2 seconds covers up to 12 frames of countdown after the game resumes.
  EXPECT_NEAR(LevelController::GetGameplayTimer()->CurrentTime(), 30, 0.2);
  game->Step(30);
  ExpectSettled();
  // Half a second later about 29.5 seconds remain, and the label drops the fraction.
  EXPECT_EQ(Game()->GameplayTimer()->timerText->text(), "00:29");
}

TEST_F(Pages, TheReplayOfferPausesTheCountdownSpendsCoinsAndClosesWithEsc) {
  Play(Levels());
  GameplayTimer* timer = LevelController::GetGameplayTimer();
  UIGame* page = Game();
  ReplayPopupBehavior* offer = page->ReplayPopup();
  TapWhenUsable(page->ReplayButton());
  EXPECT_TRUE(offer->IsOpened());
  EXPECT_TRUE(UIController::IsPopupOpened());
  float t = timer->CurrentTime();
  game->Step(60);
  // Exact equality is meant: a paused countdown must not change by even one frame's worth.
  EXPECT_EQ(timer->CurrentTime(), t) << "paused while the offer is open";
  game->app().input().QueueBack();
  game->Step(30);
  EXPECT_FALSE(offer->IsOpened());
  EXPECT_FALSE(UIController::IsPopupOpened());
  game->Step(30);
  EXPECT_LT(timer->CurrentTime(), t) << "counting again once it slid away";

  // With 150 coins one replay is affordable and leaves 50, so it costs 100. The second opening of
  // the offer then finds too few.
  CurrencyController::Set(CurrencyType::Coins, 150);
  TapWhenUsable(page->ReplayButton());
  Button* coins = offer->coinsButton;
  TapWhenUsable(coins);
  EXPECT_EQ(CurrencyController::Get(CurrencyType::Coins), 50);
  ASSERT_TRUE(game->WaitForBoard());
  // The timer pointer from the start of the test is still used after the reload, so the same
  // object must serve the restarted stage.
  EXPECT_GT(timer->CurrentTime(), 119) << "the stage starts again";
  TapWhenUsable(page->ReplayButton());
  game->Step(20);
  EXPECT_FALSE(coins->IsInteractable()) << "too few coins";
  // Taps the disabled button anyway, to show that it neither takes coins nor closes the offer.
  game->Tap(Center(coins));
  game->Step(5);
  EXPECT_EQ(CurrencyController::Get(CurrencyType::Coins), 50);
  EXPECT_TRUE(offer->IsOpened());
}

TEST_F(Pages, TheNoMovesHintOpensTheOfferByItselfOnceAfterFiveSeconds) {
  Play(Levels());
  UIGame* page = Game();
  // The hint as the stuck check shows it (the board itself still has moves, so keep the watch away).
  LevelController::UnloadLevel();
  GameController::Screens()->ShowNoMoreMovesIndicator();
  game->Step(30);
  EXPECT_TRUE(page->IsNoMoreMovesShown());
  // With the 30 frames above this makes 270, or 4.5 seconds, just short of the offer. The next 70
  // bring it to 340, about 5.7 seconds, and past it.
  game->Step(4 * 60);
  EXPECT_FALSE(page->ReplayPopup()->IsOpened());
  game->Step(70);
  EXPECT_TRUE(page->ReplayPopup()->IsOpened());
  page->ReplayPopup()->Hide();
  // Six seconds is longer than the first delay, so a hint that started its wait again would have
  // reopened the offer by now.
  game->Step(6 * 60);
  EXPECT_FALSE(page->ReplayPopup()->IsOpened()) << "once per showing of the hint";
}

TEST_F(Pages, StageDotsLightOneByOneAndASingleStageShowsNone) {
  Play(testing_support::MakeDatabase({{OnePlank(0)}, {OnePlank(0), OnePlank(1), OnePlank(-1)}}));
  UIGame* page = Game();
  EXPECT_EQ(page->ActiveStageDots(), 0) << "a single-stage level shows no dots";
  // Levels are numbered from 0 here, so 1 loads the three-stage level, which the label calls Level
  // 2.
  GameController::LoadLevel(1, nullptr);
  ASSERT_TRUE(game->WaitForBoard());
  EXPECT_EQ(page->StageDotCount(), 3);
  EXPECT_EQ(page->ActiveStageDots(), 1);
  ClearStage();
  ASSERT_TRUE(game->WaitForBoard());
  // Clearing a stage stays within the level: the second dot lights beside the first, and the level
  // label does not move on.
  EXPECT_EQ(page->ActiveStageDots(), 2);
  EXPECT_EQ(page->LevelText()->text(), "Level 2");
}

TEST_F(Pages, TheCountdownIsDrawnFromTheTimersEvents) {
  Play(testing_support::MakeDatabase({{OnePlank(0, 66)}}));
  const Text* label = Game()->GameplayTimer()->timerText;
  GameplayTimer* timer = LevelController::GetGameplayTimer();
  ASSERT_TRUE(game->StepUntil([&] { return timer->CurrentTime() < 65.9f; }, 120));
  // The label shows whole seconds, rounded down: just under 65.9 gives 65, or 01:05, and just
  // under 64.9 gives 64, or 01:04.
  EXPECT_EQ(label->text(), "01:05");
  ASSERT_TRUE(game->StepUntil([&] { return timer->CurrentTime() < 64.9f; }, 120));
  EXPECT_EQ(label->text(), "01:04");
}

TEST_F(Pages, PopupsRegisterOnceAndHidingAHiddenPageCallsBackAtOnce) {
  Play(Levels());
  struct Window : IPopupWindow {
    bool IsOpened() const override { return true; }
  } a, b;
  UIController::OnPopupWindowOpened(&a);
  // Opening the same window twice must count once. Were it listed twice, closing it once would
  // leave an entry behind, and the last check on popups would still find one open.
  UIController::OnPopupWindowOpened(&a);
  UIController::OnPopupWindowOpened(&b);
  EXPECT_EQ(UIController::OpenPopupCount(), 2);
  UIController::OnPopupWindowClosed(&a);
  EXPECT_TRUE(UIController::IsPopupOpened());
  // Both windows are local and the controller was handed their addresses, so they are closed
  // before they go out of scope.
  UIController::OnPopupWindowClosed(&b);
  EXPECT_FALSE(UIController::IsPopupOpened());
  bool called = false;
  // The page is not on display, so there is nothing to animate and the callback must run inside
  // this call. No frame is stepped before the check.
  UIController::HidePage<UIComplete>([&] { called = true; });
  EXPECT_TRUE(called);
}

TEST_F(Pages, AFadeOrScaleStartedOnAnElementKillsTheOneStillRunning) {
  Play(Levels());
  GameObject* g = GameObject::Create("Probe", UIController::Instance()->gameObject());
  g->AddComponent<RectTransform>();
  UIScaleAnimation scale(g);
  UIFadeAnimation fade(g->AddComponent<CanvasGroup>());
  scale.Show(1.05f, 0.5f);
  // The push peaks at 0.64 of the time: 0.32 s at 60 frames a second.
  game->Step(19);
  EXPECT_NEAR(g->transform().LocalScale().x, 1.05f, 0.01f);
  // Only 19 of the 30 frames of the showing animation have run, so hiding starts while it is still
  // under way. The fade below is interrupted likewise, after 10 of its 24 frames.
  scale.Hide(1.05f, 0.5f);
  fade.Show(0.4f);
  game->Step(10);
  fade.Hide(0.4f);
  // Long enough for both hiding animations to end, so the values checked are resting ones rather
  // than a moment in between.
  game->Step(60);
  EXPECT_FLOAT_EQ(g->transform().LocalScale().x, 0);
  EXPECT_FLOAT_EQ(g->GetComponent<CanvasGroup>()->Alpha(), 0);
}

TEST_F(Pages, TheCoinShopGrantsFreeCoinsOncePerHourAndInfiniteLivesAfterThreeVideos) {
  Play(Levels());
  auto* clock = new ManualWallClock(std::chrono::system_clock::now());
  // The runtime takes ownership of the clock. The raw pointer is kept only to move the time by
  // hand, and is valid as long as the runtime keeps this clock.
  game->runtime().SetWallClock(std::unique_ptr<WallClock>(clock));
  AdsManager::SetRewardedService([](AdsManager::BoolCallback done) { done(true); });
  GameController::ReturnToMenu();
  auto* menu = UIController::GetPage<UIMainMenu>();
  TapWhenUsable(menu->Shop());
  bool opened = false;
  // Once set, the flag stays set, so another page opening later cannot clear it. The handler is
  // added after the tap, which works because the shop reports itself open later than the tap's own
  // two frames.
  UIController::PageOpened().Add([&](UIPage* page, std::type_index) { opened |= page == UIController::GetPage<UIStore>(); });
  ASSERT_TRUE(game->StepUntil([&] { return opened; }, 120)) << "the shop reports itself open once its offers are in";
  auto* store = UIController::GetPage<UIStore>();
  const auto& offers = store->Offers();
  int coins = CurrencyController::Get(CurrencyType::Coins);
  TapWhenUsable(offers[0].button);
  EXPECT_EQ(CurrencyController::Get(CurrencyType::Coins), coins + 50);
  game->Step(2);
  // The manual clock stands still while frames are stepped, so the full hour is shown exactly.
  EXPECT_EQ(offers[0].buttonText->text(), "1:00:00");
  EXPECT_FALSE(offers[0].button->IsInteractable());
  clock->Advance(std::chrono::minutes(1));
  game->Step(2);
  // Below one hour the label drops the hours part, giving 59:00 rather than 0:59:00.
  EXPECT_EQ(offers[0].buttonText->text(), "59:00");
  // Together with the minute above this makes 61, past the hour, so the offer is free again.
  clock->Advance(std::chrono::minutes(60));
  game->Step(2);
  EXPECT_EQ(offers[0].buttonText->text(), "FREE");

  // Each tap waits for the button to be usable again and watches one video. The third grants the
  // infinite lives and sets the counter back to 0/3.
  for (int i = 0; i < 3; ++i) TapWhenUsable(offers[3].button);
  game->Step(2);
  EXPECT_TRUE(LivesSystem::InfiniteMode());
  EXPECT_EQ(offers[3].buttonText->text(), "0/3");

  TapWhenUsable(store->CloseButton());
  ASSERT_TRUE(game->StepUntil([] { return UIController::IsDisplayed<UIMainMenu>(); }, 120));
  EXPECT_FALSE(UIController::IsDisplayed<UIStore>());
}
