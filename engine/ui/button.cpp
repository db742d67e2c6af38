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

void Button::ApplyVisuals(float dt) {
  bool interactable = IsInteractable();
  if (!interactable) pressed_ = false;
  if (transition_ & Scale) {
    float target = pressed_ ? pressedScale_ : 1.0f;
    // Eases toward the target over about kTransitionSeconds, whatever the frame rate.
    float k = dt > 0 ? 1.0f - std::exp(-dt * 4.0f / kTransitionSeconds) : 1.0f;
    currentScale_ += (target - currentScale_) * k;
    if (std::fabs(currentScale_ - target) < 1e-3f) currentScale_ = target;
    if (auto* rt = GetComponent<RectTransform>()) rt->SetDisplayScale(currentScale_);
  }
  if (transition_ & ColorTint) {
    if (Graphic* g = TargetGraphic())
      g->SetTint(!interactable ? disabledColor_ : pressed_ ? pressedColor_ : Color::White());
  }
}

}  // namespace engine
