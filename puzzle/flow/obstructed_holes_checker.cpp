/*
 * Periodically tests the base holes for one that a screw could use and drives the no-more-moves
 * hint. A usable hole hides the hint and resets the counter, while a check that finds none raises
 * it.
 */
#include "puzzle/flow/obstructed_holes_checker.h"

#include "engine/core/runtime.h"
#include "puzzle/board/base_hole_behavior.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/plank_hole_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/input/raycast_controller.h"
#include "puzzle/level/board_geometry.h"

using namespace engine;

namespace {
Routine Watch(ObstructedHolesChecker* self) {
  while (true) {
    co_await WaitForSeconds{ObstructedHolesChecker::CHECK_INTERVAL};
    self->Check();
  }
}
}  // namespace

void ObstructedHolesChecker::Start() {
  counter = 0;
  found_.reserve(32);
  StartRoutine(Watch(this));
}

void ObstructedHolesChecker::Check() {
  // While the game is not active, checks neither count nor reset.
  if (!GameController::IsGameActive()) return;
  StageLoader* loader = LevelController::GetStageLoader();
  if (!loader) return;
  for (BaseHoleBehavior* hole : loader->BaseHoles) {
    if (hole->IsActive()) continue;
    Vec2 at = hole->Position().xy();
    RaycastController::HasOverlapCircle2D(at, hole->PhysicsRadius(), kPlankAndHoleMask, found_);
    int p = 0, h = 0;
    for (IClickableObject* c : found_) {
      if (dynamic_cast<PlankBehavior*>(c)) {
        ++p;
      } else if (auto* ph = dynamic_cast<PlankHoleBehavior*>(c)) {
        if (Vec2::Distance(ph->Position().xy(), at) > kHoleMatchDistance) {
          // The plank count is never negative, so -1 cannot equal it and this hole is rejected.
          h = -1;
          break;
        }
        ++h;
      }
    }
    // The mask leaves base holes out, so equal counts suffice here, including 0 and 0 for an
    // uncovered hole.
    if (p == h) {
      if (LevelScreens* s = GameController::Screens()) s->HideNoMoreMovesIndicator(false);
      counter = 0;
      return;
    }
  }
  // Testing for equality shows the hint once; later failed checks count past 5.
  if (counter == CHECKS_BEFORE_HINT)
    if (LevelScreens* s = GameController::Screens()) s->ShowNoMoreMovesIndicator();
  counter += 1;
}
