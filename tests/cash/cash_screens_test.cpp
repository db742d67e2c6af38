/*
 * Plays the cash flow through the real pages and saves a screenshot at each stop, once in a
 * 720x1280 window and once in a 1280x800 one. Each pass builds its own harness, reaches a page by
 * taps or by winning a level, waits for the page's stage or button, and only then takes the shot.
 * The first test follows the gift page from bar to boxes to wheel to big award, setting saved
 * counters to steer which stage the next win leads to. The second goes from the main menu through
 * the payout form to the withdrawal page. Images are saved, not compared, so a shot fails only
 * when saving does.
 */
#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "cash_rewards/platform_account.h"
#include "cash_rewards/ui_big_money_award.h"
#include "cash_rewards/ui_chooes_platform.h"
#include "cash_rewards/ui_withdraw.h"
#include "engine/input/input_system.h"
#include "engine/ui/input_field.h"
#include "screens/menu/ui_main_menu.h"
#include "cash_rewards/ui_lucky_gift_item.h"
#include "cash_rewards/ui_money_gift.h"
#include "engine/ui/button.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/level_controller.h"
#include "screens/controller/ui_controller.h"
#include "screens/end/ui_complete.h"
#include "tests/support/game_harness.h"
#include "tests/support/render_fixtures.h"
#include "tests/support/ui_taps.h"

using namespace engine;
using testing_support::ButtonUsable;

namespace {
// Clears the board by destroying the planks that are still active. The win itself is noticed on
// later frames, so callers step the game until the gift page reacts.
void WinCashLevel() {
  for (PlankBehavior* p : LevelController::GetStageLoader()->Planks)
    if (p->gameObject()->ActiveSelf()) p->DestroyPlank();
}
}  // namespace

// Every cash page as the player sees it, in a phone-shaped and a wide window.
TEST(CashScreens, EveryPageIsDrawnAtTwoWindowSizes) {
  for (auto [w, h] : {std::pair{720, 1280}, std::pair{1280, 800}}) {
    std::string size = std::to_string(w) + "x" + std::to_string(h);
    SCOPED_TRACE(size);
    testing_support::GameHarness game({.width = w, .height = h});
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(game.WaitForBoard());
    // The callback is answered with success inside the call, so a tap on a video button earns its
    // reward without an ad being played.
    AdsManager::SetRewardedService([](AdsManager::BoolCallback done) { done(true); });
    auto shot = [&](const char* name) {
      EXPECT_TRUE(game.SaveScreenshot(testing_support::OutputPath(std::string("cash_") + name + "_" + size + ".png")));
    };
    // The page object can be fetched before it is displayed, and the same pointer serves all three
    // wins of this pass.
    auto* gift = UIController::GetPage<UIMoneyGift>();
    WinCashLevel();
    ASSERT_TRUE(game.StepUntil([&] { return gift->CurrentStage() == UIMoneyGift::Stage::AwardBar; }, 300));
    // The stage has only just begun when the wait ends; the extra frames let its animation get
    // under way before the shot.
    game.Step(40);
    shot("gift_bar");
    ASSERT_TRUE(game.StepUntil([&] { return gift->CurrentStage() == UIMoneyGift::Stage::BoxAnimation; }, 300));
    game.Step(20);
    shot("gift_box_opening");
    ASSERT_TRUE(game.StepUntil([&] { return ButtonUsable(gift->LeaveButton()); }, 900));
    shot("gift_lucky");
    // Box 0 is the free one that opens by itself, so box 4 still needs a video here.
    ASSERT_TRUE(testing_support::TapWhenUsable(game, gift->Box(4)->AdButton()));
    game.Step(100);
    shot("gift_lucky_opening");
    ASSERT_TRUE(game.StepUntil([&] { return ButtonUsable(gift->LeaveButton()); }, 900));
    ASSERT_TRUE(testing_support::PassMoneyGift(game));

    // The next win with a bar short of full shows the wheel.
    PlatformAccountController::Save()->AwardExp = 2;
    // The counter is set before the level is won because the win itself adds one step: 2 becomes 3
    // of 8, which leaves the bar short.
    ASSERT_TRUE(testing_support::TapWhenUsable(game, UIController::GetPage<UIComplete>()->NextButton()));
    ASSERT_TRUE(game.WaitForBoard());
    WinCashLevel();
    ASSERT_TRUE(game.StepUntil([&] { return ButtonUsable(gift->NoThanksButton()); }, 900));
    shot("gift_wheel");
    ASSERT_TRUE(testing_support::TapWhenUsable(game, gift->ClaimButton()));
    game.Step(150);
    shot("gift_wheel_spinning");
    ASSERT_TRUE(testing_support::PassMoneyGift(game));

    // The big money award, through a full lucky bar.
    PlatformAccountController::Save()->LuckyRewardExp = 9;
    // The win takes the bar from 7 to 8, which opens the lucky stage. The free box does not count
    // there, so the next video box moves the lucky counter from 9 to 10 and brings up the big
    // award.
    PlatformAccountController::Save()->AwardExp = 7;
    ASSERT_TRUE(testing_support::TapWhenUsable(game, UIController::GetPage<UIComplete>()->NextButton()));
    ASSERT_TRUE(game.WaitForBoard());
    WinCashLevel();
    ASSERT_TRUE(game.StepUntil([&] { return ButtonUsable(gift->OpenAnotherButton()); }, 900));
    ASSERT_TRUE(testing_support::TapWhenUsable(game, gift->OpenAnotherButton()));
    ASSERT_TRUE(game.StepUntil([] { return UIController::IsDisplayed<UIBigMoneyAward>(); }, 900));
    auto* award = UIController::GetPage<UIBigMoneyAward>();
    game.Step(40);
    shot("award_start");
    // The first game ends on the seventh box, so four boxes show some markers while the game is
    // still running.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(testing_support::TapWhenUsable(game, award->Item(i)->Button()));
    game.Step(80);
    shot("award_markers");
    // Three more boxes make seven, which brings the third MINI and with it the claim button.
    for (int i = 4; i < 7; ++i) ASSERT_TRUE(testing_support::TapWhenUsable(game, award->Item(i)->Button()));
    ASSERT_TRUE(game.StepUntil([&] { return ButtonUsable(award->ClaimButton()); }, 600));
    shot("award_won");
    ASSERT_TRUE(testing_support::TapWhenUsable(game, award->ClaimButton()));
    ASSERT_TRUE(game.StepUntil([&] { return ButtonUsable(award->AddTwoTimeButton()); }, 600));
    shot("award_second_game_offer");
    AdsManager::SetRewardedService(nullptr);
  }
}

TEST(CashScreens, PayoutAndWithdrawalPagesAreDrawnAtTwoWindowSizes) {
  for (auto [w, h] : {std::pair{720, 1280}, std::pair{1280, 800}}) {
    std::string size = std::to_string(w) + "x" + std::to_string(h);
    SCOPED_TRACE(size);
    testing_support::GameHarness game({.width = w, .height = h});
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(testing_support::ReachMainMenu(game));
    auto shot = [&](const char* name) {
      EXPECT_TRUE(game.SaveScreenshot(testing_support::OutputPath(std::string("cash_") + name + "_" + size + ".png")));
    };
    shot("menu");
    ASSERT_TRUE(testing_support::TapWhenUsable(game, UIController::GetPage<UIMainMenu>()->Cash()));
    auto* platform = UIController::GetPage<UIChooesPlatform>();
    ASSERT_TRUE(testing_support::TapWhenUsable(game, platform->Item(PlatformType::GooglePlay)->Button()));
    game.Step(20);
    shot("platform_list");
    ASSERT_TRUE(testing_support::TapWhenUsable(game, platform->PlatformConfirmButton()));
    // Nothing is tapped before this text is queued, so it goes to whatever field has the focus
    // when the entry step opens.
    InputSystem::Instance()->QueueText("555 0100");
    game.Step(2);
    game.Tap(testing_support::ScreenCenter(platform->FirstNameInput()->gameObject()));
    // The tap needs frames to move the focus; text queued at once could still reach the previous
    // field.
    game.Step(2);
    InputSystem::Instance()->QueueText("Jane");
    game.Step(2);
    // The last name is still empty, so this confirm is refused and the form stays open for the
    // shot.
    ASSERT_TRUE(testing_support::TapWhenUsable(game, platform->EntryConfirmButton()));
    game.Step(10);
    shot("platform_entry_refused");
    // Sets the value directly, without focus or queued text, since typing was exercised above.
    platform->LastNameInput()->SetValue("Doe");
    ASSERT_TRUE(testing_support::TapWhenUsable(game, platform->EntryConfirmButton()));
    game.Step(30);
    shot("platform_loading");
    ASSERT_TRUE(game.StepUntil([&] { return platform->CurrentStep() == UIChooesPlatform::Step::Info; }, 600));
    game.Step(5);
    shot("platform_info");
    ASSERT_TRUE(testing_support::TapWhenUsable(game, platform->InfoConfirmButton()));
    auto* withdraw = UIController::GetPage<UIWithdraw>();
    ASSERT_TRUE(testing_support::TapWhenUsable(game, withdraw->Item(1)->Button()));
    ASSERT_TRUE(testing_support::TapWhenUsable(game, withdraw->ConfirmButton()));
    game.Step(20);
    shot("withdraw");
  }
}
