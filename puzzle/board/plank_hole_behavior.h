#pragma once
// A hole drilled in a plank: it cuts the plank's sprite, shows a rim, and pins the plank through its
// joint while a screw is in it.

#include "puzzle/board/hole_behavior.h"

namespace engine {
class Collider2D;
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
  void DisableJoint(engine::Collider2D* screwCollider, bool tellPlank);
  void Discard() override;
  PlankBehavior* Plank() const { return plank; }

  void Awake() override;

 private:
  PlankBehavior* plank = nullptr;
};
