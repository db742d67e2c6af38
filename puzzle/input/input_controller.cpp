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
InputState& State() { return Runtime::Current().Static<InputState>(); }
}  // namespace

InputActionAsset* InputController::InputActionsAsset() { return State().asset; }
InputAction* InputController::ClickAction() { return State().click; }
Vec2 InputController::MousePosition() { return State().mousePosition; }

void InputController::Awake() {
  auto& s = State();
  InputSystem* input = InputSystem::Instance();
  if (!input) return;
  s.asset = &input->Actions();
  s.point = s.asset->FindAction("Point");
  s.click = s.asset->FindAction("Click");
  if (s.point) s.point->Enable();
  if (s.click) s.click->Enable();
  if (s.point) s.mousePosition = s.point->ReadVec2();
}

void InputController::Update() {
  auto& s = State();
  if (s.point) s.mousePosition = s.point->ReadVec2();
}
