#pragma once
// The background board under the holes; a tap on it does nothing.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "puzzle/board/clickable_object.h"

namespace engine {
class BoxCollider2D;
}

class BaseBehavior : public engine::Component, public IClickableObject {
 public:
  engine::BoxCollider2D* BoxCollider() const { return boxCollider_; }
  void OnObjectClicked(engine::Vec3) override {}
  engine::Vec3 Position() const override { return transform()->Position(); }
  void Discard() { gameObject()->SetActive(false); }

  void Awake() override;

 private:
  engine::BoxCollider2D* boxCollider_ = nullptr;
};
