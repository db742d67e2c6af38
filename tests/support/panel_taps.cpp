#include "tests/support/panel_taps.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "powerups/ui/pu_ui_controller.h"
#include "powerups/ui/pu_ui_unlock_panel.h"
#include "tests/support/game_harness.h"

namespace testing_support {

engine::Vec2 CenterOf(engine::Button* button) {
  engine::Rect r = button->GetComponent<engine::RectTransform>()->ScreenRect();
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

bool IsUsable(engine::Button* b) {
  return b && b->gameObject()->ActiveInHierarchy() && b->IsInteractable() &&
         b->GetComponent<engine::RectTransform>()->GetCanvas()->IsVisible() &&
         b->gameObject()->transform().LocalScale().x > 0.99f;
}

bool TapWhenUsable(GameHarness& game, engine::Button* button, int maxFrames) {
  if (!game.StepUntil([button] { return IsUsable(button); }, maxFrames)) return false;
  game.Tap(CenterOf(button));
  game.Step(2);
  return true;
}

bool DismissUnlockAnnouncement(GameHarness& game) {
  PUUIController* row = PUUIController::Instance();
  PUUIUnlockPanel* panel = row ? row->powerUpUnlockPanel : nullptr;
  if (!panel || !panel->IsOpened()) return false;
  // One page per power-up; a page's button scales in with it.
  for (int page = 0; page < 8 && panel->IsOpened(); ++page) {
    if (!game.StepUntil([panel] { return IsUsable(panel->closeButton); }, 300)) break;
    game.Tap(CenterOf(panel->closeButton));
    game.Step(2);
  }
  return true;
}

}  // namespace testing_support
