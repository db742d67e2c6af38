/*
 * Pages through the unlock announcement with real taps, waiting before each one until the close
 * button can take it.
 */
#include "tests/support/panel_taps.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "powerups/ui/pu_ui_controller.h"
#include "powerups/ui/pu_ui_unlock_panel.h"
#include "tests/support/game_harness.h"

namespace testing_support {

bool DismissUnlockAnnouncement(GameHarness& game) {
  PUUIController* row = PUUIController::Instance();
  PUUIUnlockPanel* panel = row ? row->powerUpUnlockPanel : nullptr;
  if (!panel || !panel->IsOpened()) return false;
  // One page per power-up; a page's button scales in with it.
  for (int page = 0; page < 8 && panel->IsOpened(); ++page) {
    if (!game.StepUntil([panel] { return ButtonUsable(panel->closeButton); }, 300)) break;
    game.Tap(ButtonCenter(panel->closeButton));
    game.Step(2);
  }
  // True means that a panel was open at the start; running out of pages or of the 300-frame wait
  // doesn't change it.
  return true;
}

}  // namespace testing_support
