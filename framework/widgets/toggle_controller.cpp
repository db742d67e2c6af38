/*
 * Switches a toggle between on and off, at once or over several frames. While switching is set,
 * Update calls Toggle with the current isOn, which acts as the state being left. Finish flips isOn
 * and raises OnValueChange, so isOn keeps the old value during the whole move.
 */
#include "framework/widgets/toggle_controller.h"

#include "engine/core/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {
void SetAlpha(engine::Graphic* g, float a) {
  if (g) g->SetColor(g->color().WithAlpha(a));
}
}  // namespace

void ToggleController::Start() {
  ShowState(isOn);
  UpdateSprite();
}

void ToggleController::ShowState(bool on) {
  if (toggleBgImage) toggleBgImage->SetColor(on ? onColorBg : offColorBg);
  if (handle) handle->SetAnchoredPosition({on ? onPosX : offPosX, handle->AnchoredPosition().y});
  SetAlpha(onIcon, on ? 1 : 0);
  SetAlpha(offIcon, on ? 0 : 1);
}

void ToggleController::UpdateSprite() {
  if (toggleBgImage && bgSprites.size() == 2) toggleBgImage->SetSprite(bgSprites[isOn ? 1 : 0]);
}

// With speed 4 and a frame of 0.02 s, each call adds 0.08 and a frame 0.32, so t passes 1 in the
// fourth frame.
float ToggleController::Step() {
  // Each property update advances t, so t grows four times a frame.
  t += speed * engine::Time::DeltaTime();
  return engine::mathf::Clamp01(t);
}

void ToggleController::Finish() {
  // Cleared before the callback, so a listener may call Switching again.
  switching = false;
  t = 0;
  isOn = !isOn;
  UpdateSprite();
  if (OnValueChange) OnValueChange(isOn);
}

void ToggleController::Toggle(bool toggleStatus, bool isAnimation) {
  // Setting the state directly also cancels a running move, and does not raise OnValueChange.
  if (!isAnimation) {
    isOn = toggleStatus;
    switching = false;
    t = 0;
    ShowState(isOn);
    UpdateSprite();
    return;
  }
  // Without both icons there is no animation: the other state is shown and finished in one call.
  if (!onIcon || !offIcon) {
    ShowState(!toggleStatus);
    Finish();
    return;
  }
  bool from = toggleStatus;
  float p = Step();
  if (toggleBgImage) toggleBgImage->SetColor(engine::Color::Lerp(from ? onColorBg : offColorBg, from ? offColorBg : onColorBg, p));
  p = Step();
  if (handle) {
    float a = from ? onPosX : offPosX, b = from ? offPosX : onPosX;
    handle->SetAnchoredPosition({a + (b - a) * p, handle->AnchoredPosition().y});
  }
  p = Step();
  SetAlpha(onIcon, from ? 1 - p : p);
  p = Step();
  SetAlpha(offIcon, from ? p : 1 - p);
  // Tests the raw t, since the clamped p can't exceed 1; ShowState then sets the exact end values.
  if (t > 1) {
    ShowState(!from);
    Finish();
  }
}

void ToggleController::Update() {
  if (switching) Toggle(isOn, true);
}
