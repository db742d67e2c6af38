/*
 * Takes one running game through its screens at a phone and a tablet size, saves a picture of each
 * stop and checks that the listed buttons lie inside the screen. The stops form one continuous
 * session, so each starts from the state the last one left: the level, its power-up row, the
 * purchase and unlock panels, pause, quit, the home page, settings and the add-lives panel.
 * Buttons are measured after the picture, because taking it also steps the game and gives a newly
 * opened panel time to move into place.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/game_object.h"
#include "engine/platform/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "lives/lives_system.h"
#include "lives/ui/ui_add_lives_panel.h"
#include "powerups/pu_behavior.h"
#include "powerups/pu_controller.h"
#include "powerups/pu_settings.h"
#include "powerups/ui/pu_ui_controller.h"
#include "powerups/ui/pu_ui_purchase_panel.h"
#include "powerups/ui/pu_ui_unlock_panel.h"
#include "puzzle/flow/game_controller.h"
#include "screens/controller/ui_controller.h"
#include "screens/game/ui_game.h"
#include "screens/menu/ui_main_menu.h"
#include "screens/pause/ui_pause.h"
#include "screens/settings/ui_settings.h"
#include "tests/support/game_harness.h"
#include "tests/support/panel_taps.h"
#include "tests/support/render_fixtures.h"

using namespace engine;
using testing_support::GameHarness;

namespace {

// Every button a panel offers lies fully on the screen.
void ExpectOnScreen(GameHarness& game, std::initializer_list<Button*> buttons, const std::string& what) {
  (void)game;
  float w = static_cast<float>(Screen::Width());
  float h = static_cast<float>(Screen::Height());
  for (Button* b : buttons) {
    Rect r = b->GetComponent<RectTransform>()->ScreenRect();
    // Half a pixel of slack is given at the right and bottom edges only, for rounding in the
    // layout. On a 720 wide screen a button ending at 720.4 passes and one ending at 720.6 fails,
    // while a left edge at -0.1 fails at once.
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= w + 0.5f && r.y + r.height <= h + 0.5f)
        << what << ": " << b->gameObject()->Name() << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
  }
}

}  // namespace

TEST(PanelsLook, EveryPanelFitsAndIsDrawnAtAPhoneAndATabletSize) {
  struct Size {
    int width, height;
  };
  for (Size size : {Size{720, 1280}, Size{1200, 1600}}) {
    std::string tag = std::to_string(size.width) + "x" + std::to_string(size.height);
    SCOPED_TRACE(tag);
    testing_support::GameHarnessOptions o;
    o.width = size.width;
    o.height = size.height;
    // The harness lives inside the loop body, so the game of one size is destroyed before the next
    // one starts.
    GameHarness game(o);
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(game.WaitForBoard());
    // Steps 40 frames before saving, so a change made just before the call is on the picture. The
    // size is part of the name, as in panel_pause_720x1280.png, which keeps the second round from
    // overwriting the first.
    auto shot = [&](const std::string& name) {
      game.Step(40);
      EXPECT_TRUE(game.SaveScreenshot(testing_support::OutputPath("panel_" + name + "_" + tag + ".png")));
    };
    UIGame* page = UIController::GetPage<UIGame>();
    PUUIController* row = PUUIController::Instance();
    shot("game");
    ExpectOnScreen(game, {page->Pause(), row->GetPanel(PUType::AddExtraHole)->button}, "in-game");

    // Every kind reached: counts, a purchase mark, a selection and a running freeze.
    row->OnLevelStarted(9);
    // An amount of zero is what brings up the purchase mark checked below.
    PUController::SetPowerUpAmount(PUType::AddExtraHole, 0);
    PUController::SelectPowerUp(PUType::DestroyPlank);
    PUController::UsePowerUp(PUType::Timer);
    shot("buttons");
    EXPECT_TRUE(row->GetPanel(PUType::Timer)->IsTimerActive());
    EXPECT_TRUE(row->GetPanel(PUType::AddExtraHole)->amountPurchaseObject->ActiveSelf());
    EXPECT_TRUE(row->GetPanel(PUType::DestroyPlank)->selectedOutlineObject->ActiveSelf());
    // The selection has served its check and is cleared before the offer opens.
    PUController::UnselectPowerUp();
    // The power-up panels are opened by direct calls with a behavior's settings, while pause, quit
    // and settings are reached by tapping.
    row->powerUpPurchasePanel->Show(PUController::GetPowerUpBehavior(PUType::AddExtraHole)->settings);
    shot("purchase");
    PUUIPurchasePanel* offer = row->powerUpPurchasePanel;
    ExpectOnScreen(game, {offer->purchaseButton, offer->smallCloseButton, offer->bigCloseButton}, "purchase");
    offer->ClosePurchasePUPanel();

    row->powerUpUnlockPanel->Show({PUController::GetPowerUpBehavior(PUType::RemoveScrew)->settings});
    shot("unlock");
    ExpectOnScreen(game, {row->powerUpUnlockPanel->closeButton}, "unlock");
    row->powerUpUnlockPanel->Drop();

    ASSERT_TRUE(testing_support::TapWhenUsable(game, page->Pause()));
    shot("pause");
    UIPause* pause = UIController::GetPage<UIPause>();
    ExpectOnScreen(game, {pause->continueButton, pause->quitButton, pause->closeButton}, "pause");
    ASSERT_TRUE(testing_support::TapWhenUsable(game, pause->quitButton));
    shot("quit");
    ExpectOnScreen(game, {pause->levelQuitPopUp->confirmButton, pause->levelQuitPopUp->closeBigButton}, "quit");
    ASSERT_TRUE(testing_support::TapWhenUsable(game, pause->levelQuitPopUp->confirmButton));
    // The wait is bounded, so a transition that never ends fails the test instead of hanging it.
    ASSERT_TRUE(game.StepUntil([] { return UIController::IsDisplayed<UIMainMenu>(); }, 300));
    shot("home");

    auto* gear = UIController::GetPage<UIMainMenu>()->gameObject()->GetComponentInChildren<SettingsPanelButton>();
    ASSERT_TRUE(testing_support::TapWhenUsable(game, gear->Button()));
    shot("settings");
    UISettings* settings = UIController::GetPage<UISettings>();
    ExpectOnScreen(game,
                   {settings->closeButton, settings->SoundToggle()->Button(), settings->About()->Button(),
                    settings->Privacy()->Button()},
                   "settings");
    UIController::HidePage<UISettings>();
    game.Step(30);

    // Taking as many lives as are held leaves none whatever the count was, for example 4 - 4 = 0,
    // so the panel is pictured for a player who has run out.
    LivesSystem::TakeLife(LivesSystem::Lives());
    UIAddLivesPanel::Show(nullptr);
    shot("add_lives");
    UIAddLivesPanel* addLives = UIController::GetPage<UIAddLivesPanel>();
    ExpectOnScreen(game, {addLives->button, addLives->closeButton}, "add lives");
  }
}
