#pragma once
// Common base of the two hole kinds.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "puzzle/board/clickable_object.h"

class HoleBehavior : public engine::Component, public IClickableObject {
 public:
  // A base hole holds a screw / a plank hole's joint is engaged.
  bool IsActive() const { return isActive; }
  engine::Vec3 Position() const override { return transform()->Position(); }
  void OnObjectClicked(engine::Vec3) override {}
  virtual void Discard() {}

  void Awake() override { isActive = false; }

 protected:
  bool isActive = false;
};
