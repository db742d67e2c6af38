/*
 * Walks one running game through its pages and pop-ups at a thin and a large portrait size, saves
 * a picture of each stop, and measures whether texts fit their boxes and buttons lie inside the
 * safe area. The stops form a table whose entries run in order: an opener starts from the screen
 * the one before it left, closes that if needed, and reports whether its own page came up. A
 * shared check then lets the page settle before it is drawn and measured. Moving or dropping an
 * entry therefore breaks the ones after it. A second test measures the home page alone in a wide
 * window.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ads/ads_manager.h"
#include "cash_rewards/platform_account.h"
#include "cash_rewards/ui_big_money_award.h"
#include "cash_rewards/ui_chooes_platform.h"
#include "cash_rewards/ui_money_gift.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/platform/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "lives/lives_system.h"
#include "lives/ui/ui_add_lives_panel.h"
#include "powerups/pu_behavior.h"
#include "powerups/pu_controller.h"
#include "powerups/pu_settings.h"
#include "powerups/ui/pu_ui_controller.h"
#include "powerups/ui/pu_ui_purchase_panel.h"
#include "powerups/ui/pu_ui_unlock_panel.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/timer/gameplay_timer.h"
#include "screens/controller/ui_controller.h"
#include "screens/end/ui_complete.h"
#include "screens/end/ui_game_over.h"
#include "screens/game/ui_game.h"
#include "screens/map/map_behavior.h"
#include "screens/menu/ui_main_menu.h"
#include "screens/pause/ui_pause.h"
#include "screens/settings/ui_settings.h"
#include "screens/store/ui_skin_store.h"
#include "screens/store/ui_store.h"
#include "tests/support/game_harness.h"
#include "tests/support/render_fixtures.h"
#include "tests/support/ui_taps.h"

using namespace engine;
using testing_support::GameHarness;
using testing_support::TapWhenUsable;

namespace {

// Texts pass themselves as the graphic, so a label drawn with a clear colour counts as hidden.
// Buttons pass null and are judged by hierarchy, group alpha and canvas alone. The limit is
// exclusive: an alpha of 0.04 is unseen, 0.05 is seen.
bool SeenByPlayer(const GameObject* g, const Graphic* graphic) {
  if (!g->ActiveInHierarchy() || CanvasGroup::EffectiveAlpha(g) < 0.05f) return false;
  if (graphic && graphic->DrawColor().a < 0.05f) return false;
  auto* rt = g->GetComponent<RectTransform>();
  // An object with no RectTransform, or one outside a canvas, counts as unseen, so callers may
  // read the RectTransform without a null check once this returns true.
  return rt && rt->GetCanvas() && rt->GetCanvas()->IsVisible();
}

// What the player sees on this frame: every text within its own box (measured at the size it was
// drawn, so best fit counts), and every button inside the safe area. Buttons in scrolling lists and
// on the scrolling map may lie beyond the part in view, so they are left out.
void ExpectTidy(GameHarness& game, const std::string& what) {
  std::vector<Text*> texts;
  game.runtime().FindObjectsOfType(texts);
  for (Text* t : texts) {
    if (t->text().empty() || !SeenByPlayer(t->gameObject(), t)) continue;
    auto* rt = t->GetComponent<RectTransform>();
    // A box without area gives nothing to measure against, so its text is passed over.
    if (rt->Width() <= 0 || rt->Height() <= 0) continue;
    float declared = t->FontSize();
    // The preferred sizes are measured at the font size currently set, so the drawn size is
    // swapped in for the measurement. If no drawn size is recorded, the declared one stands.
    if (t->DrawnFontSize() > 0) t->SetFontSize(t->DrawnFontSize());
    // Wrapping text breaks its lines to suit the box, so its width is taken as 0 and too much text
    // shows up in the height instead.
    float w = t->Wrap() ? 0 : t->PreferredWidth();
    // The height may exceed the box by a quarter plus one pixel: a box 40 high accepts up to 51.
    float h = t->PreferredHeight();
    // The declared size goes back before another frame runs; otherwise the label would keep the
    // shrunken size in later pictures and checks.
    t->SetFontSize(declared);
    // A line's height includes the font's ascent and descent, which the glyphs rarely fill.
    EXPECT_TRUE(w <= rt->Width() + 1 && h <= rt->Height() * 1.25f + 1)
        << what << ": \"" << t->text() << "\" in " << t->gameObject()->Name() << " needs " << w << "x" << h
        << ", box " << rt->Width() << "x" << rt->Height();
  }
  Rect safe = Screen::SafeArea();
  std::vector<Button*> buttons;
  game.runtime().FindObjectsOfType(buttons);
  for (Button* b : buttons) {
    if (!SeenByPlayer(b->gameObject(), nullptr) || b->gameObject()->GetComponentInParent<ScrollRect>() ||
        b->gameObject()->GetComponentInParent<MapBehavior>())
      continue;
    Rect r = b->GetComponent<RectTransform>()->ScreenRect();
    // Half a pixel of slack absorbs rounding. With a safe area from 0 to 500 across, a right edge
    // at 500.5 passes and one at 501 fails.
    EXPECT_TRUE(r.x >= safe.x - 0.5f && r.y >= safe.y - 0.5f && r.x + r.width <= safe.x + safe.width + 0.5f &&
                r.y + r.height <= safe.y + safe.height + 0.5f)
        << what << ": button " << b->gameObject()->Name() << " at " << r.x << "," << r.y << " " << r.width << "x"
        << r.height;
  }
}

// Clears the stage by destroying its active planks directly, without unscrewing anything. It
// returns before the win has played out, so callers step the game until the page they expect
// appears. The loop relies on DestroyPlank leaving the Planks list itself unchanged.
void WinLevelOnTheSpot() {
  for (PlankBehavior* p : LevelController::GetStageLoader()->Planks)
    if (p->gameObject()->ActiveSelf()) p->DestroyPlank();
}

// One stop of the walk. The name becomes part of the picture's file name, so two entries with the
// same name would overwrite each other's picture.
struct Look {
  const char* name;
  // Brings the page up from where the previous one left the game; false when it never came.
  std::function<bool(GameHarness&)> open;
};

}  // namespace

TEST(ExtremeSizesLook, EveryPageAndPopUpFitsAThinPhoneAndALargeTablet) {
  struct Size {
    int width, height;
  };
  // The heights are 2.4 and about 1.78 times the widths, so layouts are tried both tall and narrow
  // and comparatively broad. Each size starts its own game and repeats the whole walk.
  for (Size size : {Size{500, 1200}, Size{1440, 2560}}) {
    std::string tag = std::to_string(size.width) + "x" + std::to_string(size.height);
    SCOPED_TRACE(tag);
    // Forty frames give opening animations time to finish before the picture. The checks inside do
    // not stop the test, so an untidy page is reported and the walk goes on.
    auto check = [&](GameHarness& game, const std::string& name) {
      game.Step(40);
      EXPECT_TRUE(game.SaveScreenshot(testing_support::OutputPath("extreme_" + name + "_" + tag + ".png")));
      ExpectTidy(game, name);
    };
    {
      // The first lesson's first step, as a new player meets it.
      GameHarness lesson({.width = size.width, .height = size.height, .tutorials = true});
      // This game lives in its own block and is destroyed before the long walk starts its own, so
      // the two never run together.
      ASSERT_TRUE(lesson.WaitForBoard());
      lesson.Step(200);
      check(lesson, "tutorial_first_step");
    }

    GameHarness game({.width = size.width, .height = size.height});
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(game.WaitForBoard());
    // Answers a request for a rewarded video at once with success, which lets the add-lives step
    // gain its life without an ad. The service is static and outlives the harness, hence the reset
    // after the walk.
    AdsManager::SetRewardedService([](AdsManager::BoolCallback done) { done(true); });
    // These pointers are fetched once and used through the whole walk, across several level loads,
    // so the pages must outlive a level.
    auto* page = UIController::GetPage<UIGame>();
    auto* row = PUUIController::Instance();
    auto* menu = UIController::GetPage<UIMainMenu>();
    auto* gift = UIController::GetPage<UIMoneyGift>();
    auto menuShown = [&] { return game.StepUntil([] { return UIController::IsDisplayed<UIMainMenu>(); }, 600); };

    // The openers capture the locals above by reference, so the table may only be used inside this
    // pass of the loop.
    const Look looks[] = {
        {"game", [](GameHarness&) { return true; }},
        {"purchase",
         [&](GameHarness&) {
           row->powerUpPurchasePanel->Show(PUController::GetPowerUpBehavior(PUType::AddExtraHole)->settings);
           return true;
         }},
        {"unlock",
         [&](GameHarness& g) {
           // The two panels are shown by direct calls rather than taps, so this one has to be
           // closed by hand, with 40 frames to leave before the next appears.
           row->powerUpPurchasePanel->ClosePurchasePUPanel();
           g.Step(40);
           row->powerUpUnlockPanel->Show({PUController::GetPowerUpBehavior(PUType::RemoveScrew)->settings});
           return true;
         }},
        {"replay_offer",
         [&](GameHarness& g) {
           row->powerUpUnlockPanel->Drop();
           g.Step(40);
           return TapWhenUsable(g, page->ReplayButton());
         }},
        {"pause",
         [&](GameHarness& g) {
           // Back closes the replay offer here. The pause button is tapped only after that, since
           // the offer would otherwise still be open over the game page.
           g.app().input().QueueBack();
           g.Step(40);
           return TapWhenUsable(g, page->Pause());
         }},
        {"quit", [&](GameHarness& g) { return TapWhenUsable(g, UIController::GetPage<UIPause>()->quitButton); }},
        {"home",
         [&](GameHarness& g) {
           return TapWhenUsable(g, UIController::GetPage<UIPause>()->levelQuitPopUp->confirmButton) && menuShown();
         }},
        {"settings",
         [&](GameHarness& g) {
           auto* gear = menu->gameObject()->GetComponentInChildren<SettingsPanelButton>();
           return TapWhenUsable(g, gear->Button());
         }},
        {"coin_shop",
         [&](GameHarness& g) {
           UIController::HidePage<UISettings>();
           g.Step(40);
           return TapWhenUsable(g, menu->Shop());
         }},
        {"skin_store_tab1",
         [&](GameHarness& g) {
           // The shop has to close and the home page return before its skins button can be tapped.
           // If either fails, the step reports that its page never came.
           if (!TapWhenUsable(g, UIController::GetPage<UIStore>()->CloseButton()) || !menuShown()) return false;
           return TapWhenUsable(g, menu->Skins());
         }},
        {"skin_store_tab2",
         [&](GameHarness& g) { return TapWhenUsable(g, UIController::GetPage<UISkinStore>()->Tabs()[1]->button); }},
        {"cash_platforms",
         [&](GameHarness& g) {
           if (!TapWhenUsable(g, UIController::GetPage<UISkinStore>()->Close()) || !menuShown()) return false;
           return TapWhenUsable(g, menu->Cash());
         }},
        {"add_lives",
         [&](GameHarness& g) {
           if (!TapWhenUsable(g, UIController::GetPage<UIChooesPlatform>()->LaterButton()) || !menuShown()) return false;
           // Play with no lives left offers one for a video.
           LivesSystem::TakeLife(LivesSystem::Lives());
           // With no lives, Play brings up the panel instead of a level. The wait is for its
           // button to be usable, not merely for the panel to be displayed.
           return TapWhenUsable(g, menu->Play()) &&
                  g.StepUntil([] { return testing_support::ButtonUsable(UIController::GetPage<UIAddLivesPanel>()->button); }, 120);
         }},
        {"money_gift_bar",
         [&](GameHarness& g) {
           // The video is granted immediately, so this tap yields a life and starts a level, which
           // is then won to reach the gift page.
           if (!TapWhenUsable(g, UIController::GetPage<UIAddLivesPanel>()->button) || !g.WaitForBoard()) return false;
           WinLevelOnTheSpot();
           return g.StepUntil([&] { return gift->CurrentStage() == UIMoneyGift::Stage::AwardBar; }, 600);
         }},
        {"money_gift_lucky",
         [&](GameHarness& g) { return g.StepUntil([&] { return testing_support::ButtonUsable(gift->LeaveButton()); }, 900); }},
        {"level_complete",
         [&](GameHarness& g) {
           return testing_support::PassMoneyGift(g) &&
                  g.StepUntil([] { return testing_support::ButtonUsable(UIController::GetPage<UIComplete>()->NextButton()); }, 600);
         }},
        {"big_money_award",
         [&](GameHarness& g) {
           // Both values are written to the save before the level is won, so they are in place
           // when the gift page opens and its other gift is tapped.
           PlatformAccountController::Save()->LuckyRewardExp = 9;
           PlatformAccountController::Save()->AwardExp = 7;
           if (!TapWhenUsable(g, UIController::GetPage<UIComplete>()->NextButton()) || !g.WaitForBoard()) return false;
           WinLevelOnTheSpot();
           if (!TapWhenUsable(g, gift->OpenAnotherButton())) return false;
           return g.StepUntil([] { return UIController::IsDisplayed<UIBigMoneyAward>(); }, 900);
         }},
        {"game_over",
         [&](GameHarness& g) {
           // Leaves the award page of the previous step and goes on to the level-complete page,
           // whose Next button starts the level that is lost here.
           if (!testing_support::PassMoneyGift(g)) return false;
           if (!TapWhenUsable(g, UIController::GetPage<UIComplete>()->NextButton()) || !g.WaitForBoard()) return false;
           // One huge update uses up the countdown in a single call, sparing the walk the frames a
           // real timeout would take.
           LevelController::GetGameplayTimer()->Update(1e4f);
           return g.StepUntil([] { return testing_support::ButtonUsable(UIController::GetPage<UIGameOver>()->Menu()); }, 900);
         }},
    };
    for (const Look& look : looks) {
      SCOPED_TRACE(look.name);
      // Stops the whole test, because the later openers start from a page that was not reached.
      ASSERT_TRUE(look.open(game)) << look.name << " never came up";
      check(game, look.name);
    }
    AdsManager::SetRewardedService(nullptr);
  }
}

// A wide window: the home page's side buttons slide in from the right edge and come to rest fully on
// the screen (a shot taken as the page opens catches them still on their way).
TEST(ExtremeSizesLook, TheHomePageSideButtonsComeToRestOnAWideWindow) {
  GameHarness game({.width = 1280, .height = 800});
  ASSERT_TRUE(game.Ok());
  ASSERT_TRUE(testing_support::ReachMainMenu(game));
  // ExpectTidy reads the button positions of the current frame, so one still sliding in past the
  // right edge would fail. Sixty frames allow about a second for the slide.
  game.Step(60);
  EXPECT_TRUE(game.SaveScreenshot(testing_support::OutputPath("extreme_home_1280x800.png")));
  ExpectTidy(game, "home");
}
