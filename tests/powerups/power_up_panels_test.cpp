/*
 * Plays a small game through its screens to check the panels around the power-ups: the purchase
 * offer, the unlock announcement, the button row and the rewards on the level complete page. The
 * fixture starts a harness on three short levels and moves on to the second, where the extra hole
 * is available. Tests then tap buttons, step frames so that panels can react, and compare the
 * panels with the amounts held by PUController. Controllers and pages are reached through static
 * accessors, so one running game is shared by the whole test.
 */
#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "economy/currency_controller.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "powerups/pu_behavior.h"
#include "powerups/pu_controller.h"
#include "powerups/pu_settings.h"
#include "powerups/ui/pu_ui_controller.h"
#include "powerups/ui/pu_ui_purchase_panel.h"
#include "powerups/ui/pu_reward_panel.h"
#include "powerups/ui/pu_ui_unlock_panel.h"
#include "engine/ui/rect_transform.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/level_controller.h"
#include "screens/end/ui_complete.h"
#include "screens/game/ui_game.h"
#include "screens/ui/ui_kit.h"
#include "puzzle/flow/game_controller.h"
#include "screens/controller/ui_controller.h"
#include "screens/store/ui_store.h"
#include "tests/support/board_fixtures.h"
#include "tests/support/game_harness.h"
#include "tests/support/panel_taps.h"
#include "tests/support/render_fixtures.h"

using namespace engine;
using testing_support::GameHarness;
using testing_support::StageBuilder;

namespace {

// One plank held at both ends, plus a hole at {3, -4} that the plank doesn't use. Destroying this
// plank clears the stage.
StageData PanelsStage() {
  return StageBuilder()
      .Hole(-2, 0, true)
      .Hole(2, 0, true)
      .Hole(3, -4)
      .Plank(PlankType::Normal_size_4, 0, {0, 0}, 0, {{-2, 0}, {2, 0}})
      .Build();
}

struct PowerUpPanels : ::testing::Test {
  std::unique_ptr<GameHarness> game;
  void SetUp() override {
    auto db = testing_support::MakeDatabase({{PanelsStage()}, {PanelsStage()}, {PanelsStage()}});
    game = std::make_unique<GameHarness>(testing_support::GameHarnessOptions{.database = db});
    ASSERT_TRUE(game->Ok());
    ASSERT_TRUE(game->WaitForBoard());
    // Level 2: the extra hole is unlocked there, after its announcement.
    GameController::LoadLevel(1, nullptr);
    game->Step(2);
    // The announcement has to be closed first, since the board doesn't take touches while it is
    // open.
    testing_support::DismissUnlockAnnouncement(*game);
    ASSERT_TRUE(game->WaitForBoard());
  }
  // The rewarded service is set statically and the one installed by a test captures its locals by
  // reference, so it must not outlive the test.
  ~PowerUpPanels() override { AdsManager::SetRewardedService(nullptr); }
  PUUIController* Row() { return PUUIController::Instance(); }
  PUUIPurchasePanel* Offer() { return Row()->powerUpPurchasePanel; }
  // Returns whether the tap could be made, so callers assert on it instead of going on with a
  // panel in the wrong state.
  bool Tap(Button* b) { return testing_support::TapWhenUsable(*game, b); }
};

}  // namespace

TEST_F(PowerUpPanels, AnEmptyButtonOffersMoreForCoinsOrAVideo) {
  struct Case {
    const char* name;
    PurchaseType option;
    int coins;
    int videoAnswer;  // -1: no video asked for
    int expectedAmount;
    bool offerStaysOpen;
    bool shopOpens;
  };
  const Case cases[] = {
      {"coins", PurchaseType::Currency, 150, -1, 1, false, false},
      {"too few coins", PurchaseType::Currency, 40, -1, 0, true, true},
      {"video watched", PurchaseType::RewardedVideo, 0, 1, 1, false, false},
      {"video closed early", PurchaseType::RewardedVideo, 0, 0, 0, true, false},
  };
  // Points at the running game's settings, which the loop rewrites for each case before the offer
  // is opened.
  PUBehavior* hole = PUController::GetPowerUpBehavior(PUType::AddExtraHole);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int asked = 0;
    // Stands in for the video: it counts the request and answers at once, within the call. It
    // refers to this pass's asked and c, and the next pass replaces it.
    AdsManager::SetRewardedService([&](AdsManager::BoolCallback done) {
      ++asked;
      done(c.videoAnswer == 1);
    });
    hole->settings->purchaseOption = c.option;
    // With a price of 100, 150 coins are enough and 40 are not.
    hole->settings->price = 100;
    CurrencyController::Set(CurrencyType::Coins, c.coins);
    // An amount of zero is what makes a press open the offer instead of selecting the power-up.
    PUController::SetPowerUpAmount(PUType::AddExtraHole, 0);
    // Another power-up selected: the press on the empty one ends that selection.
    PUController::SelectPowerUp(PUType::RemoveScrew);
    ASSERT_NE(PUController::SelectedPU(), nullptr);
    game->Step(2);
    ASSERT_TRUE(Tap(Row()->GetPanel(PUType::AddExtraHole)->button));
    ASSERT_TRUE(Offer()->IsOpened());
    EXPECT_EQ(PUController::SelectedPU(), nullptr);
    EXPECT_TRUE(UIController::IsPopupOpened()) << "the board ignores touches under the offer";
    // The purchase option decides which one of the two buttons is shown.
    EXPECT_EQ(Offer()->purchaseButton->gameObject()->ActiveSelf(), c.option == PurchaseType::Currency);
    EXPECT_EQ(Offer()->purchaseRVButton->gameObject()->ActiveSelf(), c.option == PurchaseType::RewardedVideo);
    ASSERT_TRUE(Tap(c.option == PurchaseType::Currency ? Offer()->purchaseButton : Offer()->purchaseRVButton));
    game->Step(20);
    EXPECT_EQ(PUController::Amount(PUType::AddExtraHole), c.expectedAmount);
    EXPECT_EQ(Offer()->IsOpened(), c.offerStaysOpen);
    EXPECT_EQ(UIController::IsDisplayed<UIStore>(), c.shopOpens);
    // The coin cases must not ask for a video, and the video cases ask exactly once, even when it
    // is closed early.
    EXPECT_EQ(asked, c.videoAnswer >= 0 ? 1 : 0);
    // The shop was opened from the offer, which is still open, so the page is closed before the
    // offer's own close button is tapped.
    if (c.shopOpens) UIController::DisablePage<UIStore>();
    if (Offer()->IsOpened()) {
      ASSERT_TRUE(Tap(Offer()->smallCloseButton));
    }
    // Each case has to end with no popup open, because the next one starts by tapping the button
    // row.
    EXPECT_FALSE(UIController::IsPopupOpened());
    if (c.expectedAmount > 0) {
      EXPECT_EQ(Row()->GetPanel(PUType::AddExtraHole)->amountText->text(), "1");
      EXPECT_TRUE(Row()->GetPanel(PUType::AddExtraHole)->amountContainerObject->ActiveSelf());
    }
  }
}

TEST_F(PowerUpPanels, LockedButtonsShowTheirLevelAndTheAnnouncementComesOnceWithAPagePerPowerUp) {
  PUUIBehavior* plank = Row()->GetPanel(PUType::DestroyPlank);  // unlocks at level 4
  ASSERT_TRUE(plank->IsLocked());
  EXPECT_EQ(plank->lockText->text(), "LV.4");
  // A plain tap at the button's centre, because the press is meant to have no effect.
  game->Tap(testing_support::ButtonCenter(plank->button));
  game->Step(3);
  EXPECT_EQ(PUController::SelectedPU(), nullptr) << "a locked button ignores presses";
  EXPECT_FALSE(Offer()->IsOpened());

  // Two power-ups reaching their level together: two pages, unlocked when the last one closes.
  PUController::GetPowerUpBehavior(PUType::DestroyPlank)->settings->requiredLevel = 3;
  PUController::GetPowerUpBehavior(PUType::RemoveScrew)->settings->requiredLevel = 3;
  std::vector<PUType> unlocked;
  PUController::Unlocked().Add([&](PUType t) { unlocked.push_back(t); });
  GameController::LoadLevel(2, nullptr);
  game->Step(2);
  PUUIUnlockPanel* announce = Row()->powerUpUnlockPanel;
  ASSERT_TRUE(announce->IsOpened());
  EXPECT_EQ(announce->unlockedPowerUps.size(), 2u);
  // The first close only turns to the next page; the unlock calls come for both power-ups together
  // after the second.
  ASSERT_TRUE(Tap(announce->closeButton));
  EXPECT_TRUE(announce->IsOpened()) << "the second page";
  EXPECT_TRUE(unlocked.empty());
  ASSERT_TRUE(Tap(announce->closeButton));
  EXPECT_FALSE(announce->IsOpened());
  EXPECT_EQ(unlocked, (std::vector<PUType>{PUType::DestroyPlank, PUType::RemoveScrew}));
  // Loads the same level again, where both power-ups still have their required level but were
  // already announced.
  GameController::LoadLevel(2, nullptr);
  game->Step(2);
  EXPECT_FALSE(announce->IsOpened()) << "never again once closed";
}

TEST_F(PowerUpPanels, TheButtonLookupFollowsTheButtonOnTheScreen) {
  for (PUType type : {PUType::DestroyPlank, PUType::AddExtraHole, PUType::RemoveScrew}) {
    // The result is empty when the button isn't shown, so has_value is checked before the
    // rectangle is used.
    auto rect = PUUIController::ButtonScreenRect(type);
    ASSERT_TRUE(rect.has_value());
    Vec2 c = testing_support::ButtonCenter(Row()->GetPanel(type)->button);
    EXPECT_TRUE(rect->Contains(c));
  }
  Row()->HidePanel(PUType::RemoveScrew);
  EXPECT_FALSE(PUUIController::ButtonScreenRect(PUType::RemoveScrew).has_value());
  Row()->ShowPanels();
  EXPECT_TRUE(PUUIController::ButtonScreenRect(PUType::RemoveScrew).has_value());
}

TEST_F(PowerUpPanels, TheLevelCompletePageShowsTheLevelsPowerUpsOnAFirstWinOnly) {
  auto db = testing_support::MakeDatabase({{PanelsStage()}, {PanelsStage()}});
  // The reward is put on the first level before the new harness is built from this database.
  db->levels[0].powerUpsReward = {{PUType::RemoveScrew, 3}, {PUType::Timer, 1}};
  // The old game is torn down before the new one is built. Assigning directly would build the
  // second while the first still exists, and both use the same static controllers.
  game.reset();
  game = std::make_unique<GameHarness>(testing_support::GameHarnessOptions{.database = db});
  ASSERT_TRUE(game->WaitForBoard());
  auto win = [&] {
    // Loops over a copy of the list, so that destroying planks can't disturb the iteration if the
    // loader's own list changes.
    for (PlankBehavior* p : std::vector<PlankBehavior*>(LevelController::GetStageLoader()->Planks))
      if (p->gameObject()->ActiveSelf()) p->DestroyPlank();
    return testing_support::PassMoneyGift(*game);
  };
  ASSERT_TRUE(win());
  // Leaves time for the page to appear and its items to finish scaling in; the scale of 1 below
  // depends on it.
  game->Step(60);
  PURewardPanel* panel = UIController::GetPage<UIComplete>()->PowerUpRewards();
  ASSERT_TRUE(panel->gameObject()->ActiveInHierarchy());
  ASSERT_EQ(panel->Items().size(), 2u);
  EXPECT_EQ(panel->Items()[0]->amountText->text(), "x3");
  EXPECT_EQ(panel->Items()[1]->amountText->text(), "x1");
  EXPECT_FLOAT_EQ(panel->Items()[1]->gameObject()->transform().LocalScale().x, 1) << "scaled in";
  EXPECT_TRUE(game->SaveScreenshot(testing_support::OutputPath("panel_complete_power_ups.png")));

  // The same level again, now already won, so its power-ups must not be shown.
  GameController::LoadLevel(0, nullptr);
  ASSERT_TRUE(game->WaitForBoard());
  ASSERT_TRUE(win());
  game->Step(60);
  EXPECT_FALSE(panel->gameObject()->ActiveInHierarchy()) << "nothing shown for a level won before";
}

TEST_F(PowerUpPanels, AShopPowerUpRewardAddsEachEntryAndRaisesItsText) {
  Text* floating = ui::AddLabel(ui::Centered(UIController::GetPage<UIGame>()->gameObject(), "Plus", {0.5f, 0.5f},
                                             {200, 80}, {0, 40}),
                                "", 40, Color::White());
  PUReward reward;
  // The second entry has no floating text, so applying it must work without one.
  reward.powerUpsData = {{.powerUpType = PUType::DestroyPlank, .amount = 2, .purchaseFloatingText = floating},
                         {.powerUpType = PUType::Timer, .amount = 1}};
  reward.Init();
  // Amounts are compared with those held before, so the test doesn't depend on the starting
  // counts.
  int plank = PUController::Amount(PUType::DestroyPlank), timer = PUController::Amount(PUType::Timer);
  reward.ApplyReward();
  EXPECT_EQ(PUController::Amount(PUType::DestroyPlank), plank + 2);
  EXPECT_EQ(PUController::Amount(PUType::Timer), timer + 1);
  EXPECT_EQ(floating->text(), "+2");
  game->Step(30);
  EXPECT_GT(floating->GetComponent<RectTransform>()->AnchoredPosition().y, 40) << "rising";
  // 90 frames in all, about a second and a half, so the one-second rise is over.
  game->Step(60);
  EXPECT_FALSE(floating->gameObject()->ActiveSelf()) << "gone after its second";
  EXPECT_FLOAT_EQ(floating->GetComponent<RectTransform>()->AnchoredPosition().y, 40) << "back at its start";
}

TEST_F(PowerUpPanels, RapidTapsOnTheOfferAndTheAnnouncementLeaveNothingOpen) {
  PUController::SetPowerUpAmount(PUType::AddExtraHole, 0);
  Button* empty = Row()->GetPanel(PUType::AddExtraHole)->button;
  // Four rounds with waits of 0, 3, 6 and 9 frames, which shift the rhythm of the taps and the
  // time left to settle.
  for (int wait = 0; wait < 12; wait += 3) {
    SCOPED_TRACE(wait);
    for (int f = 0; f < 24; ++f) {
      // Cycles through open, small close and big close. The buttons are tapped whether or not they
      // are showing at that moment.
      Button* b = f % 3 == 0 ? empty : f % 3 == 1 ? Offer()->smallCloseButton : Offer()->bigCloseButton;
      game->Tap(testing_support::ButtonCenter(b));
      // Steps one or two frames in turn, and an odd wait swaps them. With wait = 0, f = 0 steps
      // one frame and f = 1 two; with wait = 3 it is the other way round.
      game->Step(1 + (f + wait) % 2);
    }
    game->Step(wait + 20);
    // Ending with the offer open is allowed, as long as it can still be closed.
    if (Offer()->IsOpened()) {
      ASSERT_TRUE(Tap(Offer()->bigCloseButton));
    }
    EXPECT_FALSE(UIController::IsPopupOpened());
    EXPECT_EQ(PUController::Amount(PUType::AddExtraHole), 0) << "closing buys nothing";
  }
  // The announcement tapped through while its card scales in.
  Row()->powerUpUnlockPanel->Show({PUController::GetPowerUpBehavior(PUType::RemoveScrew)->settings,
                                   PUController::GetPowerUpBehavior(PUType::Timer)->settings});
  // Six taps on successive frames for two pages, so some land during an animation or after the
  // last page has closed.
  for (int f = 0; f < 6; ++f) {
    game->Tap(testing_support::ButtonCenter(Row()->powerUpUnlockPanel->closeButton));
    game->Step(1);
  }
  game->Step(20);
  EXPECT_FALSE(Row()->powerUpUnlockPanel->IsOpened());
  EXPECT_TRUE(game->WaitForBoard()) << "the board takes touches again";
}
