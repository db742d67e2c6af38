/*
 * Plays two short levels with ads on and checks on four pages in turn that the banner covers no
 * button and, in play, no hole. One game runs through play, level complete, game over and main
 * menu, so each page is reached from the one before it. The helpers build a board with holes along
 * a low row, decide whether a button can be tapped, and compare screen rectangles with the
 * banner's. Each page is also saved as a picture.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "ads/ads_manager.h"
#include "ads/mediation_ad_manager.h"
#include "engine/ads/ad_network.h"
#include "engine/ads/ad_view.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "puzzle/board/base_hole_behavior.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "screens/controller/ui_controller.h"
#include "screens/end/ui_complete.h"
#include "screens/end/ui_game_over.h"
#include "screens/game/ui_game.h"
#include "screens/menu/ui_main_menu.h"
#include "tests/support/ad_player.h"
#include "tests/support/board_fixtures.h"
#include "tests/support/game_harness.h"
#include "tests/support/ui_taps.h"

using namespace engine;
using testing_support::GameHarness;

namespace {
// The single dot plank sits on the hole at x 0; the loop adds the other six holes of the row and
// leaves out 0 so that no hole is doubled. A timer of 0 is not passed on to the builder.
StageData StripStage(float timer) {
  testing_support::StageBuilder b;
  // Holes along the lowest row the shipped levels use, where the bottom buttons and the banner are near.
  b.Hole(0, -6.5f, true).Plank(PlankType::Custom_shape_Dot, 0, {0, -6.5f}, 0, {{0, 0}});
  for (float x : {-4.5f, -3.0f, -1.5f, 1.5f, 3.0f, 4.5f}) b.Hole(x, -6.5f);
  if (timer > 0) b.Timer(timer);
  return b.Build();
}

// Looks at visibility and interactability but not at scale, so a button still popping in already
// counts. The canvas is used unchecked, so the button must sit under one.
bool Tappable(Button* b) {
  return b->gameObject()->ActiveInHierarchy() && b->IsInteractable() &&
         b->GetComponent<RectTransform>()->GetCanvas()->IsVisible();
}

// Every button a player can tap, and every hole of the board, lies clear of the banner; no button
// sits over a hole.
void ExpectClearOfBanner(GameHarness& game, const char* page) {
  SCOPED_TRACE(page);
  ads::AdView* view = ads::AdNetwork::Current().View();
  // A failed ASSERT leaves only this helper; the calling test goes on to its next step.
  ASSERT_TRUE(view && view->IsOpen("sim-banner"));
  Rect banner = view->ScreenRect("sim-banner");
  ASSERT_FALSE(banner.Empty());
  std::vector<Button*> buttons;
  game.runtime().FindObjectsOfType(buttons);
  int checked = 0;
  for (Button* b : buttons) {
    // The ad view's own buttons are part of an ad and may lie on the banner.
    if (view->Owns(b->gameObject()) || !Tappable(b)) continue;
    Rect r = b->GetComponent<RectTransform>()->ScreenRect();
    if (GameController::IsGameActive()) {
      for (BaseHoleBehavior* h : LevelController::GetStageLoader()->BaseHoles) {
        // Holes live in board coordinates, so they are turned into screen points before the
        // comparison with the button's screen rectangle.
        EXPECT_FALSE(r.Contains(game.ScreenPoint(h->Position()))) << b->gameObject()->Name() << " over a hole";
      }
    }
    EXPECT_FALSE(r.Overlaps(banner)) << b->gameObject()->Name() << " at y " << r.y << ".." << r.yMax()
                                     << ", banner " << banner.y << ".." << banner.yMax();
    ++checked;
  }
  // Without this count the check would pass on a page where every button was skipped.
  EXPECT_GT(checked, 0) << "no button was on screen";
  if (GameController::IsGameActive()) {
    for (BaseHoleBehavior* h : LevelController::GetStageLoader()->BaseHoles) {
      EXPECT_FALSE(banner.Contains(game.ScreenPoint(h->Position()))) << "a hole under the banner";
    }
  }
}
}  // namespace

TEST(BannerStrip, EveryPageKeepsItsButtonsOutOfTheBannersStrip) {
  const char* env = std::getenv("AD_SCREENSHOT_DIR");
  std::string dir = env ? env : ::testing::TempDir();
  struct Size {
    int width, height;
  };
  // Two shapes, 9:16 and the squatter 2:3, since the strip's height is worked out from the screen
  // height.
  for (Size size : {Size{720, 1280}, Size{1080, 1620}}) {
    std::string tag = std::to_string(size.width) + "x" + std::to_string(size.height);
    SCOPED_TRACE(tag);
    // The first level gets no timer from here, which leaves time for the banner to load; the
    // second gets 2 s and is lost just by waiting.
    auto db = testing_support::MakeDatabase({{StripStage(0)}, {StripStage(2)}});
    GameHarness game({.database = db, .width = size.width, .height = size.height, .ads = true});
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(game.WaitForBoard());
    ASSERT_TRUE(game.StepUntil([] { return MediationAdManager::Instance()->IsShowing(ads::AdFormat::Banner, ""); },
                               60 * 60));
    game.Step(60);  // the page's show animation is over
    EXPECT_GT(AdsManager::BannerStripHeight(static_cast<float>(size.height)), 0);
    ExpectClearOfBanner(game, "in-game");
    EXPECT_TRUE(game.SaveScreenshot(dir + "/banner_in_play_" + tag + ".png"));

    // Taking away the planks wins the level. Those already inactive are left alone.
    for (PlankBehavior* p : LevelController::GetStageLoader()->Planks)
      if (p->gameObject()->ActiveSelf()) p->DestroyPlank();
    ASSERT_TRUE(testing_support::PassMoneyGift(game));
    Button* next = UIController::GetPage<UIComplete>()->NextButton();
    ASSERT_TRUE(game.StepUntil([&] { return Tappable(next); }, 60 * 10));
    ExpectClearOfBanner(game, "level complete");
    EXPECT_TRUE(game.SaveScreenshot(dir + "/banner_complete_" + tag + ".png"));

    // Level 2 runs out of time.
    game.Tap(next->GetComponent<RectTransform>()->ScreenRect().Center());
    // The interstitial at the level's start, and the native after it, are closed as a player would.
    ASSERT_TRUE(testing_support::StepUntilClosingAds(game, [] { return UIController::IsDisplayed<UIGameOver>(); },
                                                     60 * 30));
    Button* revive = UIController::GetPage<UIGameOver>()->Revive();
    ASSERT_TRUE(game.StepUntil([&] { return Tappable(revive); }, 60 * 10));
    game.Step(90);  // past the page's pop-in
    ExpectClearOfBanner(game, "game over");
    EXPECT_TRUE(game.SaveScreenshot(dir + "/banner_game_over_" + tag + ".png"));

    // Home, over the level map.
    game.Tap(UIController::GetPage<UIGameOver>()->Menu()->GetComponent<RectTransform>()->ScreenRect().Center());
    Button* play = nullptr;
    // The menu page is looked up again on each step, since it may not be there until the game has
    // gone home. play stays null until the page is displayed, and the last condition holds the
    // check back until no ad is in the way.
    ASSERT_TRUE(testing_support::StepUntilClosingAds(game, [&] {
      UIMainMenu* menu = UIController::GetPage<UIMainMenu>();
      play = menu && UIController::IsDisplayed<UIMainMenu>() ? menu->Play() : nullptr;
      return play && Tappable(play) && testing_support::AdsOutOfTheWay();
    }, 60 * 30));
    game.Step(60);
    ExpectClearOfBanner(game, "main menu");
    EXPECT_TRUE(game.SaveScreenshot(dir + "/banner_menu_" + tag + ".png"));
  }
}
