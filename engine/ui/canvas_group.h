#pragma once
// Fades and gates a whole UI subtree: alpha multiplies the drawing, interactable gates buttons,
// blocksRaycasts lets touches pass through. Nested groups multiply unless one ignores its parents.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class CanvasGroup final : public Component {
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = mathf::Clamp01(a); }
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v) {
    if (v != interactable_) ++stateVersion_;
    interactable_ = v;
  }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool v) {
    if (v != ignoreParentGroups_) ++stateVersion_;
    ignoreParentGroups_ = v;
  }
  // Bumped when any group's interactable or ignore-parents setting changes (with the runtime's
  // structure version, it tells when an effective answer must be worked out again).
  static uint64_t StateVersion() { return stateVersion_; }

  // Combined state of the enabled groups on an object and above it (up to an ignoring group).
  static float EffectiveAlpha(const GameObject* object);
  static bool EffectiveInteractable(const GameObject* object);
  static bool EffectiveBlocksRaycasts(const GameObject* object);

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
  static inline uint64_t stateVersion_ = 0;
};

}  // namespace engine
