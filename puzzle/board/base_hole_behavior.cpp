/*
 * Keeps a board hole's occupied flag, tells listeners when it is set, and derives the hole's
 * overlap radius from its collider.
 */
#include "puzzle/board/base_hole_behavior.h"

#include "engine/physics/physics.h"
#include "puzzle/flow/game_controller.h"

void BaseHoleBehavior::Awake() {
  HoleBehavior::Awake();
  circleCollider = GetComponent<engine::CircleCollider2D>();
}

float BaseHoleBehavior::ColliderRadius() const { return circleCollider ? circleCollider->Radius() : 0.0f; }

float BaseHoleBehavior::PhysicsRadius() const {
  // A collider radius of 0.5 with a fraction of 0.8 would give 0.4; without a collider the result
  // is 0.
  return ColliderRadius() * GameController::Data().holeVisibleAmountToEnableScrew;
}

void BaseHoleBehavior::Init(const HoleData& data) {
  // Listeners from an earlier use go first, and the flag below is then reset without an event.
  StateChanged.Clear();
  transform()->SetPosition({data.position.x, data.position.y, 0.9f});
  isActive = false;
}

void BaseHoleBehavior::SetActive(bool active) {
  isActive = active;
  StateChanged.Invoke(active);
}

void BaseHoleBehavior::Discard() {
  isActive = false;
  gameObject()->SetActive(false);
  StateChanged.Invoke(false);
}
