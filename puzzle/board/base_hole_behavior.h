#pragma once
// A hole in the background board; it may hold a screw.

#include "engine/core/event.h"
#include "puzzle/board/hole_behavior.h"
#include "puzzle/level/level_data.h"

namespace engine {
class CircleCollider2D;
}

class BaseHoleBehavior : public HoleBehavior {
 public:
  engine::CircleCollider2D* circleCollider = nullptr;
  engine::Event<bool> StateChanged;

  float ColliderRadius() const;
  // The radius of every overlap test at this hole (collider radius × the hole-test fraction).
  float PhysicsRadius() const;

  void Init(const HoleData& data);
  void SetActive(bool active);
  void Discard() override;

  void Awake() override;
};
