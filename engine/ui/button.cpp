/*
 * Turns pointer events into onClick and draws the pressed, resting and disabled looks. The pointer
 * handlers only set pressed_ or click; Update() then eases the scale and sets the tint from that
 * state, on unscaled time. What the visuals need from the tree is cached and refreshed when a
 * version number changes.
 */
#include "engine/ui/button.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
constexpr float kTransitionSeconds = 0.08f;
}

bool Button::IsInteractable() const { return interactable_ && CanvasGroup::EffectiveInteractable(gameObject()); }

Graphic* Button::TargetGraphic() const {
  if (Graphic* g = target_.get()) return g;
  return GetComponent<Graphic>();
}

void Button::Click() {
  // Walks the groups afresh instead of using the answer cached by the last Update().
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
}

void Button::OnPointerUp(const PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::OnDisable() {
  pressed_ = false;
  currentScale_ = 1;
  if (auto* rt = GetComponent<RectTransform>()) rt->SetDisplayScale(1);
  if (Graphic* g = TargetGraphic(); g && (transition_ & ColorTint)) g->SetTint(Color::White());
}

void Button::Update() { ApplyVisuals(Runtime::Current().clock().UnscaledDeltaTime()); }

bool Button::GroupsAllowInteraction() {
  uint64_t structure = Runtime::Current().StructureVersion(), groups = CanvasGroup::StateVersion();
  // SetTargetGraphic() zeroes seenStructure_ to force this refresh. The button's own interactable_
  // is not part of the cached answer, so callers must check it too.
  if (structure != seenStructure_ || groups != seenGroups_) {
    groupsAllow_ = CanvasGroup::EffectiveInteractable(gameObject());
    foundTarget_ = GetComponent<Graphic>();
    rect_ = GetComponent<RectTransform>();
    seenStructure_ = structure;
    seenGroups_ = groups;
  }
  return groupsAllow_;
}

Graphic* Button::VisualTarget() {
  if (Graphic* g = target_.get()) return g;
  return foundTarget_;
}

void Button::ApplyVisuals(float dt) {
  const bool groupsAllow = GroupsAllowInteraction();  // also brings rect_ and the graphic up to date
  bool interactable = interactable_ && groupsAllow;
  // A button that stops being interactable while held lets go, and needs a new press to look
  // pressed again.
  if (!interactable) pressed_ = false;
  if (transition_ & Scale) {
    float target = pressed_ ? pressedScale_ : 1.0f;
    // Eases toward the target over about kTransitionSeconds, whatever the frame rate.
    float k = dt > 0 ? 1.0f - std::exp(-dt * 4.0f / kTransitionSeconds) : 1.0f;
    // A dt of 0.016 gives k = 1 - exp(-0.8), about 0.55, so a scale of 1 heading for 0.94 becomes
    // about 0.967.
    currentScale_ += (target - currentScale_) * k;
    if (std::fabs(currentScale_ - target) < 1e-3f) currentScale_ = target;
    if (rect_) rect_->SetDisplayScale(currentScale_);
  }
  if (transition_ & ColorTint) {
    if (Graphic* g = VisualTarget())
      g->SetTint(!interactable ? disabledColor_ : pressed_ ? pressedColor_ : Color::White());
  }
}

}  // namespace engine
