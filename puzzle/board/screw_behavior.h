#pragma once
// A screw pins a base hole and the plank holes over it. A tap selects it (it lifts but keeps
// pinning); a tap on a matching free hole moves it there.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/time/tween.h"
#include "puzzle/board/clickable_object.h"

namespace engine {
class Animator;
class Collider2D;
class SphereCollider3D;
class SpriteRenderer;
}  // namespace engine

class BaseHoleBehavior;
class HoleBehavior;
class PlankBehavior;

class ScrewBehavior : public engine::Component, public IClickableObject {
 public:
  static constexpr engine::Vec3 DEFAULT_HIGHLIGHT_SIZE{1, 1, 1};
  static constexpr float HIGHLIGHT_BREATHING_SPEED = 1.2f;

  // Authored on the template.
  engine::Collider2D* screwCollider = nullptr;
  // What a tap hits; switched with screwCollider, so a screw cannot be tapped before physics starts.
  engine::SphereCollider3D* pickCollider = nullptr;
  engine::SpriteRenderer* shadowSpriteRenderer = nullptr;
  engine::Transform* visuals = nullptr;
  engine::Animator* animator = nullptr;

  engine::Event<> Unscrewed;
  engine::Event<> Selected;
  engine::Event<> Deselected;

  static ScrewBehavior* SelectedScrew();

  void Init(const std::vector<BaseHoleBehavior*>& baseHoles, const std::vector<PlankBehavior*>& planks);
  void EnableCollider();
  void OnObjectClicked(engine::Vec3 clickPosition) override;
  engine::Vec3 Position() const override { return transform()->Position(); }
  void Select();
  void Deselect();
  void ChangeHoles(const std::vector<HoleBehavior*>& newHoles);
  void Unscrew();
  // The remove-screw power-up: the removal animation, then Unscrew and Discard at its end.
  void UnscrewAndDiscard();
  void OnUnscrewPUAnimEnded();
  void Discard();
  void Highlight();
  void Unhighlight();
  // A tapped hole cannot take this screw: a short shake of its look and a soft sound; nothing else.
  void RefuseHole();

  const std::vector<HoleBehavior*>& ConnectedHoles() const { return connectedHoles; }
  bool IsMoving() const { return moveTweenCase && moveTweenCase->IsActive(); }
  bool IsShaking() const { return shakeTweenCase && shakeTweenCase->IsActive(); }
  bool IsHighlighted() const { return isHighlighted; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::vector<HoleBehavior*> connectedHoles;
  bool isHighlighted = false;
  float highlightBreathingState = 0;
  engine::TweenCaseRef moveTweenCase;
  engine::TweenCaseRef shakeTweenCase;
  engine::Vec3 cachedVisualsLocalPos;
};

// Sits on the animated child and forwards the removal animation's end event to its screw.
class ScrewAnimCallbackHandler : public engine::Component {
 public:
  ScrewBehavior* screw = nullptr;
  void OnUnscrewPUAnimEnded() {
    if (screw) screw->OnUnscrewPUAnimEnded();
  }
  void Awake() override;
};
