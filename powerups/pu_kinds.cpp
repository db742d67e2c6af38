/*
 * Carries out the four kinds of power-up on the board and the level timer. The selectable kinds
 * test the tapped object with a cast and return false for a wrong target, which the controller
 * takes as a use that costs nothing. The timer kind pauses the level timer, stays busy while its
 * own PUTimer runs and resumes the level timer from that timer's callback.
 */
#include "powerups/pu_kinds.h"

#include <vector>

#include "engine/physics/box_collider2d.h"
#include "engine/physics/physics2d.h"
#include "puzzle/level/board_geometry.h"
#include "powerups/pu_settings.h"
#include "puzzle/board/base_behavior.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/screw_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/timer/gameplay_timer.h"

using namespace engine;

namespace {
template <class F>
void ForEachScrew(F&& f) {
  // Does nothing without a stage loader, and passes over destroyed or inactive screws.
  StageLoader* loader = LevelController::GetStageLoader();
  if (!loader) return;
  for (ScrewBehavior* s : loader->Screws)
    if (s && !s->IsDestroyed() && s->gameObject()->ActiveInHierarchy()) f(*s);
}
}  // namespace

void PUSelectableBehavior::OnSelected() {
  PUBehavior::OnSelected();
  if (ScrewBehavior* screw = ScrewBehavior::SelectedScrew()) screw->Deselect();
}

bool PUDestroyPlankBehavior::ApplyToElement(IClickableObject* clickable, Vec3) {
  auto* plank = dynamic_cast<PlankBehavior*>(clickable);
  if (!plank) return false;
  // Position, colour and rotation are read while the plank is still whole, before DestroyPlank.
  Vec3 at = plank->transform()->Position();
  Color colour = plank->Color();
  PlayParticle({at.x, at.y, PARTICLE_DEPTH}, settings && settings->usePlankColor ? &colour : nullptr,
               plank->transform()->LocalEulerAngles().z);
  plank->DestroyPlank();
  return true;
}

bool PUExtraHoleBehavior::ApplyToElement(IClickableObject* clickable, Vec3 position) {
  auto* board = dynamic_cast<BaseBehavior*>(clickable);
  if (!board) return false;
  std::vector<Collider2D*> hits;
  // Searches all layers except the catcher's. A collider within 0.4 of the tap, other than the
  // board's own box, refuses the spot, so no hole is made and no use is charged.
  Physics2D::OverlapCircle(position.xy(), FREE_RADIUS, kAllLayers & ~(1u << kLayerCatcher), hits);
  const Collider2D* own = board->BoxCollider();
  for (Collider2D* c : hits)
    if (c && c != own) return false;
  PlayParticle({position.x, position.y, PARTICLE_DEPTH});
  LevelController::PlaceAdditionalBaseHole(position.xy());
  return true;
}

void PURemoveScrewBehavior::OnSelected() {
  PUSelectableBehavior::OnSelected();
  ForEachScrew([](ScrewBehavior& s) { s.Highlight(); });
}

void PURemoveScrewBehavior::OnDeselected() {
  PUBehavior::OnDeselected();
  ForEachScrew([](ScrewBehavior& s) { s.Unhighlight(); });
}

bool PURemoveScrewBehavior::ApplyToElement(IClickableObject* clickable, Vec3) {
  auto* screw = dynamic_cast<ScrewBehavior*>(clickable);
  if (!screw) return false;
  PlayParticle(screw->transform()->Position());
  screw->UnscrewAndDiscard();
  return true;
}

bool PUTimerBehavior::IsActive() const { return GameController::Data().gameplayTimer.Enabled(); }

bool PUTimerBehavior::Activate() {
  GameplayTimer* level = LevelController::GetGameplayTimer();
  // Without a running level timer there is nothing to freeze, and returning false keeps the use
  // from being charged.
  if (!level || !level->IsActive()) return false;
  // Makes UsePowerUp refuse a second freeze while this one runs.
  SetBusy(true);
  level->Pause();
  float duration = settings ? settings->timeFreezeDuration : 10.0f;
  timer_ = std::make_unique<PUTimer>(duration, [this] {
    // Dropped on the next frame: this call runs inside the timer's own tween.
    if (timer_) timer_->isActive = false;
    // Resetting timer_ here would destroy the tween whose callback is still running. The Ref
    // covers the component being destroyed before the next frame.
    Tween::NextFrame([ref = Ref<PUTimerBehavior>(this)] {
      if (ref) ref->timer_.reset();
    });
    SetBusy(false);
    // Looked up again, since the level's timer may have changed or gone during the freeze.
    if (GameplayTimer* t = LevelController::GetGameplayTimer()) t->Resume();
  });
  return true;
}

void PUTimerBehavior::ResetBehavior() {
  // Destroying the timer kills its tween, so the callback will not clear the busy state; the next
  // line does it.
  timer_.reset();
  SetBusy(false);
}
