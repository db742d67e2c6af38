#pragma once
// A hole drilled in a plank: it cuts the plank's sprite, shows a rim, and pins the plank through its
// joint while a screw is in it.

#include "engine/physics/collider2d.h"
#include "puzzle/board/hole_behavior.h"

namespace engine {
class SpriteRenderer;
}  // namespace engine

class PlankBehavior;
class ScrewJointBehavior;

class PlankHoleBehavior : public HoleBehavior {
 public:
  engine::SpriteRenderer* outlineSprite = nullptr;
  ScrewJointBehavior* jointBehavior = nullptr;

  void Init(PlankBehavior* plank);
  void ActivateJoint(engine::Collider2D* screwCollider, engine::Vec3 screwPosition);
  // Frees the plank from the screw that pinned this hole (screwCollider, or the one it remembers).
  void DisableJoint(engine::Collider2D* screwCollider, bool tellPlank);
  void Discard() override;
  PlankBehavior* Plank() const { return plank; }

  void Awake() override;

 private:
  PlankBehavior* plank = nullptr;
  // The screw in this hole: its plank passes through it only while it is here. A hole given back
  // with its screw still in (a stage left before its end) must not leave the plank passing through
  // that screw wherever either is used next.
  engine::Ref<engine::Collider2D> pinnedBy_;
};
