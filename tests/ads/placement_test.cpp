/*
 * Plays whole levels against a simulated ad network and checks that rewards, clock and pages come
 * out right however the network behaves. The Ads fixture starts a game with a chosen fault, and
 * its helpers lose a level, wait for a button, and watch and close a video. The tests step the
 * game frame by frame, 60 to the second, and close ads as a player would. Each test also checks
 * that no ad, lock screen or pause is left behind. A game has to be taken down before the next one
 * is started.
 */
#include <gtest/gtest.h>

#include <any>
#include <cstdlib>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/mediation_ad_manager.h"
#include "ads/ui_ads_show_manager.h"
#include "economy/currency_controller.h"
#include "engine/ads/ad_network.h"
#include "engine/ads/ad_view.h"
#include "engine/core/game_object.h"
#include "engine/time/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "framework/events/event_manager.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/timer/gameplay_timer.h"
#include "screens/controller/ui_controller.h"
#include "cash_rewards/ui_money_gift.h"
#include "screens/end/ui_complete.h"
#include "screens/end/ui_game_over.h"
#include "screens/game/ui_game.h"
#include "tests/support/ad_player.h"
#include "tests/support/board_fixtures.h"
#include "tests/support/game_harness.h"
#include "tests/support/ui_taps.h"

using namespace engine;
using namespace engine::ads;
using testing_support::GameHarness;
using testing_support::StageBuilder;

namespace {
// With x at 1, for example, the holes lie at 1 and 4 and the plank sits on the first. A timer of 0
// sets none, for tests that must not lose by waiting.
StageData OnePlank(float x, float timer) {
  StageBuilder b;
  b.Hole(x, 0, true).Hole(x + 3, 0).Plank(PlankType::Custom_shape_Dot, 0, {x, 0}, 0, {{0, 0}});
  if (timer > 0) b.Timer(timer);
  return b.Build();
}

Vec2 Center(Button* b) {
  Rect r = b->GetComponent<RectTransform>()->ScreenRect();
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// Accepts a null button. The scale test waits out a pop-in: a button still growing is not usable
// until it is past 0.99 of its size.
bool Usable(Button* b) {
  return b && b->gameObject()->ActiveInHierarchy() && b->IsInteractable() &&
         b->GetComponent<RectTransform>()->GetCanvas()->IsVisible() &&
         b->gameObject()->transform().LocalScale().x > 0.99f;
}

float TimeScale() { return Runtime::Current().clock().TimeScale(); }
AdNetwork& Net() { return AdNetwork::Current(); }

struct Ads : ::testing::Test {
  // Play builds the new harness before the assignment drops an old one, so loops call reset first
  // to keep two games from living at once.
  std::unique_ptr<GameHarness> game;
  // Loads three one-plank levels that differ only in x. The default of 2 s loses a level quickly;
  // 0 is for levels that are won by removing the planks.
  void Play(AdFault fault = AdFault::None, float timer = 2) {
    auto db = testing_support::MakeDatabase({{OnePlank(0, timer)}, {OnePlank(1, timer)}, {OnePlank(-1, timer)}});
    game = std::make_unique<GameHarness>(
        testing_support::GameHarnessOptions{.database = db, .ads = true, .adFault = static_cast<int>(fault)});
    ASSERT_TRUE(game->Ok());
    ASSERT_TRUE(game->WaitForBoard());
    ASSERT_TRUE(AdsManager::IsInitialized());
  }
  // Waits up to 900 frames, 15 s, then taps the button's centre and steps two frames so the tap is
  // handled before the caller looks. False means the button never became usable and nothing was
  // tapped.
  bool TapWhenUsable(Button* b, int frames = 900) {
    if (!game->StepUntil([&] { return Usable(b); }, frames)) return false;
    game->Tap(Center(b));
    game->Step(2);
    return true;
  }
  // Does nothing but wait, so the level needs a timer; 2 s run out well inside the 600 frames.
  bool LoseLevel() {
    return game->StepUntil([] { return UIController::IsDisplayed<UIGameOver>(); }, 600);
  }
  // Waits for the video, watches it for the given seconds and closes it with a tap on its button.
  bool WatchAndClose(float seconds) {
    if (!game->StepUntil([] { return Net().IsFullScreenShowing(); }, 60 * 12)) return false;
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value and this function
    // returns bool.
    EXPECT_EQ(TimeScale(), 0) << "the game stands still behind a video";
    game->Step(static_cast<int>(seconds * 60));
    Button* close = Net().View()->CloseButton("sim-rewarded");
    if (!close) return false;
    game->Tap(Center(close));
    game->Step(2);
    return true;
  }
  // However the network behaved: no ad, no lock screen, the game's clock running.
  void ExpectNothingHeld() {
    // These are separate holds: a game could be free of ads and still stand under the lock screen
    // or at time scale 0.
    EXPECT_FALSE(Net().IsFullScreenShowing());
    EXPECT_FALSE(UIAdsShowManager::Instance()->IsLocked());
    EXPECT_FALSE(AdPause::Held());
    EXPECT_EQ(TimeScale(), 1);
  }
};
}  // namespace

TEST_F(Ads, ALostLevelRevivesForAVideoWatchedToTheEndAndNotForOneClosedEarly) {
  Play();
  // The video must be loaded first, or the tap on revive would have nothing to show. The level may
  // be lost during this wait; LoseLevel then returns at once.
  ASSERT_TRUE(game->StepUntil([] { return AdsHelper::IsRewardedAdReady(""); }, 60 * 20));
  ASSERT_TRUE(LoseLevel());
  auto* over = UIController::GetPage<UIGameOver>();
  std::vector<std::string> events;
  for (const char* name : {"ad_rewardshow", "ad_rewardclose", "ad_onreward"})
    EventManager::Instance()->RegisterEventHandler(name, [&](const std::string& id, const EventData& d) {
      // Marks events that carry a callback record, so the list at the end checks order and payload
      // together.
      events.push_back(id + (d.count("paramsObj") ? "+info" : ""));
    });

  // Closed after 5 of its 15 seconds: no revive, the page as it was.
  ASSERT_TRUE(TapWhenUsable(over->Revive()));
  ASSERT_TRUE(WatchAndClose(5));
  game->Step(30);
  EXPECT_TRUE(UIController::IsDisplayed<UIGameOver>());
  EXPECT_FALSE(GameController::IsGameActive());
  ExpectNothingHeld();

  // Watched to the end: the level goes on with 30 s. The closed video reloads after 30 s.
  ASSERT_TRUE(game->StepUntil([] { return AdsHelper::IsRewardedAdReady(""); }, 60 * 35));
  ASSERT_TRUE(TapWhenUsable(over->Revive()));
  // 15.5 s is 930 frames, just past the 15 s the video lasts.
  ASSERT_TRUE(WatchAndClose(15.5f));
  ASSERT_TRUE(game->StepUntil([] { return GameController::IsGameActive(); }, 60));
  // The level was lost with its time used up, so a value near 30 has to come from the revive. The
  // 0.3 allows for the frames run since then.
  EXPECT_NEAR(LevelController::GetGameplayTimer()->CurrentTime(), 30, 0.3);
  EXPECT_TRUE(UIController::IsDisplayed<UIGame>());
  ExpectNothingHeld();
  // The close event comes before the reward event and carries no record. The early close has no
  // reward event after it.
  EXPECT_EQ(events, (std::vector<std::string>{"ad_rewardshow+info", "ad_rewardclose", "ad_rewardshow+info",
                                               "ad_rewardclose", "ad_onreward+info"}));
}

TEST_F(Ads, EveryFaultAtEveryRewardedPlacementEndsWithTheGameFreeAndOneRewardAtMost) {
  const AdFault faults[] = {AdFault::None, AdFault::NoFill, AdFault::NeverCallsBack,
                            AdFault::Late, AdFault::Twice,  AdFault::FailsToShow};
  for (AdFault fault : faults) {
    for (int placement = 0; placement < 2; ++placement) {
      SCOPED_TRACE(std::string(FaultName(fault)) + (placement ? " revive" : " three-fold reward"));
      // Placement 0 is won by removing planks and must not time out; placement 1 is lost on
      // purpose by its 2 s timer.
      Play(fault, placement == 0 ? 0 : 2);
      game->Step(60 * 4);  // the network's first loads have had time to answer (or not)
      Button* offer;
      if (placement == 0) {
        for (PlankBehavior* p : LevelController::GetStageLoader()->Planks)
          if (p->gameObject()->ActiveSelf()) p->DestroyPlank();
        ASSERT_TRUE(testing_support::PassMoneyGift(*game));
        offer = UIController::GetPage<UIComplete>()->MultiplyButton();
      } else {
        ASSERT_TRUE(LoseLevel());
        offer = UIController::GetPage<UIGameOver>()->Revive();
      }
      ASSERT_TRUE(game->StepUntil([&] { return Usable(offer); }, 900));
      // Taken before the tap, while the level's own 50 coins are not yet in the balance, so the
      // gain below includes them.
      int coins = CurrencyController::Get(CurrencyType::Coins);
      ASSERT_TRUE(TapWhenUsable(offer));
      // A player watches whatever shows to the end and closes it.
      bool watched = false;
      // Runs the full 2400 frames, 40 s, even after a video was closed, so that a late or second
      // answer has time to show its effect before the coins are counted.
      for (int f = 0; f < 60 * 40; ++f) {
        if (Net().IsFullScreenShowing()) {
          EXPECT_EQ(TimeScale(), 0);
          // Closing waits for the countdown to reach 0, so a video closed here was watched to the
          // end and must pay.
          if (Net().CountdownLeft() <= 0) {
            Net().CloseFullScreen();
            watched = true;
          }
        }
        game->Step(1);
      }
      ExpectNothingHeld();
      // Late and Twice still put a video on screen; NoFill, NeverCallsBack and FailsToShow do not.
      bool canFill = fault == AdFault::None || fault == AdFault::Late || fault == AdFault::Twice;
      EXPECT_EQ(watched, canFill);
      if (placement == 0) {
        int gained = CurrencyController::Get(CurrencyType::Coins) - coins;
        // The level's 50 coins land either way; a watched video adds its 150 once.
        if (watched) {
          // 50 for the level plus 150 for the video is 200; a reward paid twice would make 350.
          EXPECT_EQ(gained, 200);
        } else {
          EXPECT_EQ(gained, 50);
          EXPECT_TRUE(UIController::IsDisplayed<UIComplete>());
          EXPECT_TRUE(Usable(offer));
        }
      } else if (watched) {
        EXPECT_TRUE(GameController::IsGameActive());
        // The revived timer starts at 30 s and runs on for the rest of the 40 s loop. The
        // tolerance works out to about 26.7, so values from about 3.3 to 56.7 pass.
        EXPECT_NEAR(LevelController::GetGameplayTimer()->CurrentTime(), 30, 40.0 / 60 * 40);
      } else {
        EXPECT_TRUE(UIController::IsDisplayed<UIGameOver>());
        EXPECT_FALSE(GameController::IsGameActive());
        EXPECT_TRUE(Usable(offer));
      }
      game.reset();
    }
  }
}

TEST_F(Ads, InterstitialsAtLevelStartKeepTheirIntervalAndNeverHoldTheGame) {
  for (AdFault fault : {AdFault::None, AdFault::Late, AdFault::Twice, AdFault::FailsToShow, AdFault::NoFill}) {
    SCOPED_TRACE(FaultName(fault));
    Play(fault, 0);
    int shows = 0;
    // Level after level for three minutes of play; every interstitial is closed once it may be.
    for (int f = 0; f < 60 * 180; ++f) {
      // Every 120 frames, 2 s, an open level is cleared so that the next level start comes round.
      // While a full-screen ad is up the board is left alone.
      if (f % 120 == 0 && GameController::IsGameActive() && !Net().IsFullScreenShowing())
        for (PlankBehavior* p : LevelController::GetStageLoader()->Planks)
          if (p->gameObject()->ActiveSelf()) p->DestroyPlank();
      // The gift page can come between a cleared level and the next, so whichever way out is
      // usable gets clicked.
      for (Button* b : {UIController::GetPage<UIMoneyGift>()->NoThanksButton(), UIController::GetPage<UIMoneyGift>()->LeaveButton()})
        if (Usable(b)) b->Click();
      if (UIController::IsDisplayed<UIComplete>() && Usable(UIController::GetPage<UIComplete>()->NextButton()))
        UIController::GetPage<UIComplete>()->NextButton()->Click();
      if (Net().IsFullScreenShowing()) {
        EXPECT_EQ(TimeScale(), 0);
        // CloseFullScreen returns false until the ad may be closed, so calling it on each frame
        // still counts an interstitial once.
        if (Net().CloseFullScreen()) ++shows;
      }
      // The native that follows an interstitial holds the game until its close button.
      if (Net().Status("sim-native") == UnitStatus::Showing && f % 30 == 0) Net().Close("sim-native");
      game->Step(1);
    }
    // The condition is never true, so this just runs its 480 frames and closes what is still open.
    // The result says nothing and is not looked at.
    testing_support::StepUntilClosingAds(*game, [] { return false; }, 60 * 8);
    ExpectNothingHeld();
    bool canFill = fault == AdFault::None || fault == AdFault::Late || fault == AdFault::Twice;
    // Start-up plus half an interval, then one per 60 s interval: two or three in three minutes.
    if (canFill) {
      // Shows can fall due at roughly 30, 90 and 150 s of the 180 s. Three is the most that fits,
      // and the last can slip out when loading or the wait for a level start delays the earlier
      // ones.
      EXPECT_GE(shows, 2);
      EXPECT_LE(shows, 3);
    } else {
      EXPECT_EQ(shows, 0);
    }
    game.reset();
  }
}

// Each format on screen, drawn into PNGs (AD_SCREENSHOT_DIR, or the temporary folder) to be looked at.
TEST_F(Ads, EveryFormatIsDrawnInTheGameWindow) {
  Play(AdFault::None, 0);
  const char* env = std::getenv("AD_SCREENSHOT_DIR");
  std::string dir = env ? env : ::testing::TempDir();
  auto* m = MediationAdManager::Instance();
  m->Load(AdFormat::Splash, "");  // the loading screen spent the first one
  ASSERT_TRUE(game->StepUntil([&] {
    // A player who waits long enough finds every format filled: failed loads are asked again.
    for (AdFormat f : {AdFormat::Rewarded, AdFormat::Interstitial, AdFormat::Native, AdFormat::Splash})
      if (Time::FrameCount() % 120 == 0) m->Load(f, f == AdFormat::Interstitial || f == AdFormat::Native ? "Common" : "");
    // The banner may already be on screen, where it counts as showing and perhaps not as ready, so
    // both are accepted.
    return (m->IsReady(AdFormat::Banner, "") || m->IsShowing(AdFormat::Banner, "")) && m->IsReady(AdFormat::Rewarded, "") &&
           m->IsReady(AdFormat::Interstitial, "Common") && m->IsReady(AdFormat::Native, "Common") &&
           m->IsReady(AdFormat::Splash, "");
  }, 60 * 60));
  AdsManager::ShowBanner();
  game->Step(2);
  EXPECT_TRUE(Net().View()->IsOpen("sim-banner"));
  EXPECT_TRUE(game->SaveScreenshot(dir + "/ad_banner.png"));

  game->Step(60 * 30);  // past half the interstitial interval
  AdsManager::ShowInterstitial(nullptr);
  game->Step(60);
  EXPECT_TRUE(Net().View()->IsOpen("sim-interstitial"));
  EXPECT_TRUE(game->SaveScreenshot(dir + "/ad_interstitial.png"));
  game->Step(60 * 5);
  ASSERT_TRUE(Net().CloseFullScreen());
  // No call opens the native: closing the interstitial brings it up within these 5 frames.
  game->Step(5);
  // The native follow-up in its frame.
  EXPECT_TRUE(Net().View()->IsOpen("sim-native"));
  EXPECT_TRUE(game->SaveScreenshot(dir + "/ad_native.png"));
  // The native is closed through its own button and not with CloseFullScreen, yet it stops the
  // clock in the same way.
  EXPECT_EQ(TimeScale(), 0);
  Button* closeNative = Net().View()->CloseButton("sim-native");
  ASSERT_TRUE(closeNative);
  game->Tap(Center(closeNative));
  game->Step(3);
  EXPECT_FALSE(Net().View()->IsOpen("sim-native"));
  EXPECT_EQ(TimeScale(), 1);

  AdsManager::ShowRewardBasedVideo([](bool) {});
  game->Step(60 * 4);
  EXPECT_TRUE(Net().View()->IsOpen("sim-rewarded"));
  EXPECT_TRUE(game->SaveScreenshot(dir + "/ad_rewarded.png"));
  // With the 4 s above this makes 16 s, past the video's 15.
  game->Step(60 * 12);
  ASSERT_TRUE(Net().CloseFullScreen());
  game->Step(5);

  ASSERT_TRUE(AdsHelper::ShowSplashAd("", ""));
  game->Step(30);
  EXPECT_TRUE(Net().View()->IsOpen("sim-splash"));
  EXPECT_TRUE(game->SaveScreenshot(dir + "/ad_splash.png"));
  // Nothing here closes the splash; it has to leave by itself within these 4 s.
  game->Step(60 * 4);
  ExpectNothingHeld();
}
