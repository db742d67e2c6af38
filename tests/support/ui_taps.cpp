/*
 * Finds buttons on the screen and taps them once they can respond. ButtonUsable is the gate for
 * the taps here, because a tap goes to a screen point and a button still popping in may not take
 * it. TapWhenUsable adds the waiting for one button, PassMoneyGift watches three at once, and
 * ReachMainMenu uses both to get past a first level.
 */
#include "tests/support/ui_taps.h"

#include "cash_rewards/ui_big_money_award.h"
#include "cash_rewards/ui_money_gift.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/level_controller.h"
#include "screens/controller/overlay.h"
#include "screens/controller/ui_controller.h"
#include "screens/menu/ui_main_menu.h"
#include "screens/end/ui_complete.h"
#include "tests/support/game_harness.h"

using namespace engine;

namespace testing_support {

Vec2 ScreenCenter(GameObject* element) {
  Rect r = element->GetComponent<RectTransform>()->ScreenRect();
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

Vec2 ButtonCenter(Button* b) { return ScreenCenter(b->gameObject()); }

bool ButtonUsable(Button* b) {
  if (!b->gameObject()->ActiveInHierarchy() || !b->IsInteractable()) return false;
  if (!b->GetComponent<RectTransform>()->GetCanvas()->IsVisible()) return false;
  // Just under 1, so that a fade ending a rounding error short still counts as finished.
  if (CanvasGroup::EffectiveAlpha(b->gameObject()) < 0.99f) return false;
  // Every element up the tree scaled in (pop-in animations scale a parent).
  for (GameObject* g = b->gameObject(); g; g = g->Parent())
    if (g->transform().LocalScale().x < 0.99f) return false;
  return true;
}

bool TapWhenUsable(GameHarness& game, Button* b, int maxFrames) {
  if (!game.StepUntil([&] { return ButtonUsable(b); }, maxFrames)) return false;
  game.Tap(ButtonCenter(b));
  game.Step(2);
  return true;
}

bool PassMoneyGift(GameHarness& game, int maxFrames) {
  auto* gift = UIController::GetPage<UIMoneyGift>();
  auto* award = UIController::GetPage<UIBigMoneyAward>();
  return game.StepUntil(
      [&] {
        if (UIController::IsDisplayed<UIComplete>()) return true;
        // The tapping happens inside the wait's condition, so it's tried again at every check
        // until the level-complete page shows. One button at most is tapped per check, the gift's
        // no-thanks button being tried first.
        for (Button* b : {gift->NoThanksButton(), gift->LeaveButton(), award->LeaveButton()})
          if (ButtonUsable(b)) {
            game.Tap(ButtonCenter(b));
            break;
          }
        return false;
      },
      maxFrames);
}

bool ReachMainMenu(GameHarness& game) {
  if (!game.StepUntil([] { return UIController::IsDisplayed<UIMainMenu>() || LevelController::IsLevelLoaded(); }, 900))
    return false;
  if (!UIController::IsDisplayed<UIMainMenu>()) {
    if (!game.WaitForBoard()) return false;
    // Dropping each plank that is still active wins the level without solving it.
    for (PlankBehavior* p : LevelController::GetStageLoader()->Planks)
      if (p->gameObject()->ActiveSelf()) p->DestroyPlank();
    if (!PassMoneyGift(game) || !TapWhenUsable(game, UIController::GetPage<UIComplete>()->Home())) return false;
  }
  // The menu can be displayed while the overlay still covers it, so both are waited for.
  return game.StepUntil([] { return UIController::IsDisplayed<UIMainMenu>() && !Overlay::IsShown(); }, 300);
}

}  // namespace testing_support
