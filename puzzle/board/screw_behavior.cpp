/*
 * Runs a screw from stage load to removal. Init finds the holes under it by position and pins the
 * planks there, and EnableCollider later makes it solid and tappable. Taps go through Select and
 * Deselect, which share one selected screw per runtime. ChangeHoles releases the old holes, pins
 * the new ones and slides the visuals after the root, ending in Deselect. Removal plays an
 * animation whose end event leads to Unscrew and then Discard, which resets the screw for its next
 * use.
 */
#include "puzzle/board/screw_behavior.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/render/sprite_renderer.h"
#include "puzzle/board/base_hole_behavior.h"
#include "puzzle/board/board_feedback.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/plank_hole_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/level/board_geometry.h"

using namespace engine;

namespace {
// Held per Runtime rather than per screw, so that selecting one screw can find and drop another.
struct ScrewState {
  Ref<ScrewBehavior> selectedScrew;
};
ScrewState& CurrentScrewState() { return Runtime::Current().Static<ScrewState>(); }

// The refusal shake: a few side-to-side swings that die away.
constexpr float kShakeDuration = 0.28f;
constexpr float kShakeAmplitude = 0.12f;
constexpr float kShakeSwings = 3;
}  // namespace

ScrewBehavior* ScrewBehavior::SelectedScrew() { return CurrentScrewState().selectedScrew.get(); }

void ScrewBehavior::Awake() {
  // The rest position of the visuals. Moves end here, shakes swing around it and Discard restores
  // it, so it has to be read before anything shifts them.
  if (visuals) cachedVisualsLocalPos = visuals->LocalPosition();
  if (screwCollider) screwCollider->SetEnabled(false);
  if (pickCollider) pickCollider->SetEnabled(false);
}

void ScrewBehavior::OnDestroy() {
  // Another screw may hold the selection by now, so it is cleared only when it is this one.
  if (CurrentScrewState().selectedScrew.get() == this) CurrentScrewState().selectedScrew.reset();
}

void ScrewBehavior::Init(const std::vector<BaseHoleBehavior*>& baseHoles, const std::vector<PlankBehavior*>& planks) {
  isHighlighted = false;
  // Listeners from an earlier use are dropped here, so new ones must subscribe after Init.
  Unscrewed.Clear();
  Selected.Clear();
  Deselected.Clear();
  const GameData& data = GameController::Data();
  if (shadowSpriteRenderer) {
    shadowSpriteRenderer->SetColor(data.screwShadowColor);
    shadowSpriteRenderer->transform()->SetLocalScale(DEFAULT_HIGHLIGHT_SIZE);
  }
  highlightBreathingState = 0;
  // A screw from the pool may have been removed by the power-up; it starts at rest.
  if (animator) animator->Play("Idle");
  connectedHoles.clear();
  Vec2 at = transform()->Position().xy();
  for (BaseHoleBehavior* hole : baseHoles) {
    // Holes are matched by distance in the plane, so the screw must already be at its final
    // position. The first base hole in range wins and goes in ahead of the plank holes.
    if (Vec2::Distance(hole->Position().xy(), at) <= kHoleMatchDistance) {
      hole->SetActive(true);
      connectedHoles.push_back(hole);
      break;
    }
  }
  for (PlankBehavior* plank : planks) {
    for (PlankHoleBehavior* hole : plank->Holes()) {
      if (Vec2::Distance(hole->Position().xy(), at) <= kHoleMatchDistance) {
        connectedHoles.push_back(hole);
        hole->ActivateJoint(screwCollider, transform()->Position());
        // At most one hole per plank is pinned; the search then goes on with the next plank, so
        // one screw can hold several overlapping planks.
        break;
      }
    }
  }
}

void ScrewBehavior::EnableCollider() {
  if (screwCollider) screwCollider->SetEnabled(true);
  if (pickCollider) pickCollider->SetEnabled(true);
}

void ScrewBehavior::OnObjectClicked(Vec3) {
  // During a move the screw is still selected, so a tap would deselect it early and the end of the
  // move would do so again.
  if (IsMoving()) return;
  if (SelectedScrew() == this)
    Deselect();
  else
    Select();
}

void ScrewBehavior::Select() {
  // The other screw's Deselected event fires before this one's Selected, so listeners never see
  // two selected at once.
  if (ScrewBehavior* current = SelectedScrew(); current && current != this) current->Deselect();
  CurrentScrewState().selectedScrew = this;
  if (animator) {
    animator->SetFloat("Unscrew Speed Multiplier", GameController::Data().unscrewAnimationSpeedMultiplier);
    animator->SetTrigger("Unscrew");
  }
  BoardFeedback::ScrewPick();
  BoardFeedback::LightHaptic();
  Selected.Invoke();
}

void ScrewBehavior::Deselect() {
  if (animator) {
    animator->SetFloat("Screw In Speed Multiplier", GameController::Data().screwInAnimationSpeedMultiplier);
    animator->SetTrigger("Screw In");
  }
  BoardFeedback::ScrewPlace();
  // Cleared before the event, so a listener that asks for the selected screw does not get this
  // one.
  if (CurrentScrewState().selectedScrew.get() == this) CurrentScrewState().selectedScrew.reset();
  Deselected.Invoke();
}

// Frees the planks and the base hole but keeps connectedHoles as it is; ChangeHoles then replaces
// the list and Discard empties it.
void ScrewBehavior::Unscrew() {
  for (HoleBehavior* hole : connectedHoles) {
    if (auto* ph = dynamic_cast<PlankHoleBehavior*>(hole))
      ph->DisableJoint(screwCollider, true);
    else if (auto* bh = dynamic_cast<BaseHoleBehavior*>(hole))
      bh->SetActive(false);
  }
  // A plank asleep against this screw must swing on or fall once the screw has gone; the physics
  // wakes sleeping bodies for forces and contacts, not for a collider that moves away under them.
  if (StageLoader* board = LevelController::GetStageLoader())
    for (PlankBehavior* plank : board->Planks)
      if (Rigidbody2D* body = plank->Rigidbody()) body->WakeUp();
  Unscrewed.Invoke();
}

void ScrewBehavior::ChangeHoles(const std::vector<HoleBehavior*>& newHoles) {
  // An empty list leaves the screw pinned where it is, and back() below relies on there being at
  // least one hole.
  if (newHoles.empty()) return;
  Unscrew();
  connectedHoles = newHoles;
  Vec3 oldPos = transform()->Position();
  // The last hole in the list sets the x and y; the screw keeps its own z.
  Vec3 target = connectedHoles.back()->Position();
  target.z = oldPos.z;
  transform()->SetPosition(target);
  // The screw's root moves at once; its look is shifted back by the move, so it starts where it shows
  // now (mid-way through an earlier move, too) and travels over.
  Vec3 delta = target - oldPos;
  // With an unscaled, unrotated root going from x = 1 to x = 4, delta is 3 and the visuals go to
  // local x - 3, which is the same place on screen.
  if (visuals) visuals->SetLocalPosition(visuals->LocalPosition() - delta);
  for (HoleBehavior* hole : connectedHoles) {
    if (auto* ph = dynamic_cast<PlankHoleBehavior*>(hole))
      ph->ActivateJoint(screwCollider, target);
    else if (auto* bh = dynamic_cast<BaseHoleBehavior*>(hole))
      bh->SetActive(true);
  }
  BoardFeedback::LightHaptic();
  // A running shake writes the local position on each step and would fight the move.
  if (shakeTweenCase) shakeTweenCase->Kill();
  if (moveTweenCase) moveTweenCase->Kill();
  // With nothing to animate there is no completion callback, so the screw is deselected at once.
  if (!visuals) {
    Deselect();
    return;
  }
  Ref<ScrewBehavior> self(this);
  moveTweenCase = Tween::LocalMove(*visuals, cachedVisualsLocalPos, GameController::Data().screwMovementDuration);
  moveTweenCase->SetEasing(Ease::Type::SineInOut)->OnComplete([self] {
    if (ScrewBehavior* s = self.get()) s->Deselect();
  });
}

void ScrewBehavior::RefuseHole() {
  BoardFeedback::HoleRefused();
  // A moving screw's look is on its way; the sound says enough.
  if (!visuals || IsMoving() || IsShaking()) return;
  Ref<ScrewBehavior> self(this);
  shakeTweenCase = Tween::Float(0, 1, kShakeDuration, [self](float t) {
    ScrewBehavior* s = self.get();
    if (!s || !s->visuals) return;
    // Three full sine swings, scaled down by 1 - t. At t = 0.25 the sine is -1, giving 0.12 * 0.75
    // * -1 = -0.09; at t = 1 the offset is zero, so the visuals end at rest.
    float x = kShakeAmplitude * (1 - t) * std::sin(t * kShakeSwings * 2 * kPi);
    s->visuals->SetLocalPosition(s->cachedVisualsLocalPos + Vec3{x, 0, 0});
  });
}

void ScrewBehavior::UnscrewAndDiscard() {
  // Without an animator no end event would arrive, so the removal finishes right away.
  if (!animator) {
    OnUnscrewPUAnimEnded();
    return;
  }
  animator->SetFloat("Unscrew PU Speed Multiplier", GameController::Data().unscrewPUAnimationSpeedMultiplier);
  animator->SetTrigger("Unscrew PU");
}

void ScrewBehavior::OnUnscrewPUAnimEnded() {
  // Unscrew needs connectedHoles, which Discard clears, so the order matters.
  Unscrew();
  Discard();
}

// Resets the screw without releasing any joint. A caller that leaves the planks on the board has
// to run Unscrew first.
void ScrewBehavior::Discard() {
  connectedHoles.clear();
  if (CurrentScrewState().selectedScrew.get() == this) CurrentScrewState().selectedScrew.reset();
  gameObject()->SetActive(false);
  if (moveTweenCase) moveTweenCase->Kill();
  moveTweenCase.reset();
  if (shakeTweenCase) shakeTweenCase->Kill();
  shakeTweenCase.reset();
  if (visuals) visuals->SetLocalPosition(cachedVisualsLocalPos);
  if (animator) animator->Play("Idle");
  if (screwCollider) screwCollider->SetEnabled(false);
  if (pickCollider) pickCollider->SetEnabled(false);
}

void ScrewBehavior::Highlight() {
  if (isHighlighted) return;
  isHighlighted = true;
  const GameData& data = GameController::Data();
  if (shadowSpriteRenderer) {
    shadowSpriteRenderer->SetColor(data.screwHighlightColor);
    shadowSpriteRenderer->transform()->SetLocalScale(DEFAULT_HIGHLIGHT_SIZE * data.highlightSizeMultiplier);
  }
}

void ScrewBehavior::Unhighlight() {
  if (!isHighlighted) return;
  isHighlighted = false;
  const GameData& data = GameController::Data();
  if (shadowSpriteRenderer) {
    shadowSpriteRenderer->SetColor(data.screwShadowColor);
    shadowSpriteRenderer->transform()->SetLocalScale(DEFAULT_HIGHLIGHT_SIZE);
  }
  highlightBreathingState = 0;
}

void ScrewBehavior::Update() {
  if (!isHighlighted) return;
  const GameData& data = GameController::Data();
  if (!data.highlightBreathingEffect || !shadowSpriteRenderer) return;
  // Goes from 0 to 1 and back in 2 / 1.2, about 1.67 seconds. At 1.25 s the product is 1.5, which
  // folds back to 0.5, so a highlight colour with alpha 1 is drawn at 0.75.
  highlightBreathingState = mathf::PingPong(static_cast<float>(Time::TimeSinceStart()) * HIGHLIGHT_BREATHING_SPEED, 1);
  Color c = data.screwHighlightColor;
  shadowSpriteRenderer->SetColor(Color::Lerp(c, c.WithAlpha(0.5f), highlightBreathingState));
}

void ScrewAnimCallbackHandler::Awake() {
  if (!screw) screw = gameObject()->GetComponentInParent<ScrewBehavior>();
  if (auto* a = GetComponent<Animator>()) {
    a->animationEvent.Add([this](const std::string& function) {
      // The animator may send other events; just the one that ends the removal is passed on.
      if (function == "OnUnscrewPUAnimEnded") OnUnscrewPUAnimEnded();
    });
  }
}
