/*
 * Looks up and enables the pointer and click actions, then publishes them with the latest pointer
 * position through shared state. The InputSystem must exist when Awake runs; otherwise the actions
 * stay null and RaycastController ignores presses.
 */
#include "puzzle/input/input_controller.h"

#include "engine/input/input_action.h"
#include "engine/input/input_system.h"

using namespace engine;

namespace {
struct InputState {
  InputActionAsset* asset = nullptr;
  InputAction* click = nullptr;
  InputAction* point = nullptr;
  Vec2 mousePosition;
};
InputState& CurrentInputState() { return Runtime::Current().Static<InputState>(); }
}  // namespace

InputActionAsset* InputController::InputActionsAsset() { return CurrentInputState().asset; }
InputAction* InputController::ClickAction() { return CurrentInputState().click; }
Vec2 InputController::MousePosition() { return CurrentInputState().mousePosition; }

void InputController::Awake() {
  auto& s = CurrentInputState();
  InputSystem* input = InputSystem::Instance();
  if (!input) return;
  s.asset = &input->Actions();
  s.point = s.asset->FindAction("Point");
  s.click = s.asset->FindAction("Click");
  if (s.point) s.point->Enable();
  if (s.click) s.click->Enable();
  // Read once here so that the position is already valid before the first Update.
  if (s.point) s.mousePosition = s.point->ReadVec2();
}

void InputController::Update() {
  auto& s = CurrentInputState();
  if (s.point) s.mousePosition = s.point->ReadVec2();
}
