/*
 * Answers action queries from the current InputSystem. Nothing is cached: each read looks the
 * system up again and checks the enabled flag and the binding, so without a system the result is
 * zero or false. InputActionAsset owns the actions and hands out plain pointers to them.
 */
#include "engine/input/input_action.h"

#include "engine/core/log.h"
#include "engine/input/input_system.h"

namespace engine {

Vec2 InputAction::ReadVec2() const {
  InputSystem* in = InputSystem::Instance();
  if (!enabled_ || !in || binding_ != InputBinding::PointerPosition) return {};
  return in->PointerPosition();
}

bool InputAction::IsPressed() const {
  InputSystem* in = InputSystem::Instance();
  // The consumed flag is read at call time, so the answer can turn false within a frame; UI code
  // that calls ConsumePress has to run before code that reads the action.
  return enabled_ && in && binding_ == InputBinding::PointerPress && in->IsPressed() && !in->PressConsumed();
}

bool InputAction::WasPressedThisFrame() const {
  InputSystem* in = InputSystem::Instance();
  return enabled_ && in && binding_ == InputBinding::PointerPress && in->WasPressedThisFrame() &&
         !in->PressConsumed();
}

bool InputAction::WasReleasedThisFrame() const {
  InputSystem* in = InputSystem::Instance();
  return enabled_ && in && binding_ == InputBinding::PointerPress && in->WasReleasedThisFrame() &&
         !in->PressConsumed();
}

std::shared_ptr<InputActionAsset> InputActionAsset::CreateDefault() {
  auto asset = std::make_shared<InputActionAsset>();
  asset->AddAction("Point", InputActionType::Value, InputBinding::PointerPosition);
  asset->AddAction("Click", InputActionType::Button, InputBinding::PointerPress);
  return asset;
}

InputAction* InputActionAsset::AddAction(std::string name, InputActionType type, InputBinding binding) {
  // Each action has its own allocation, so the returned pointer stays valid when the vector grows,
  // for as long as the asset lives.
  actions_.push_back(std::make_unique<InputAction>(std::move(name), type, binding));
  return actions_.back().get();
}

InputAction* InputActionAsset::FindAction(const std::string& name) const {
  // With duplicate names the one added first wins.
  for (auto& a : actions_)
    if (a->Name() == name) return a.get();
  Log::Warning("[Input]: no action named " + name);
  return nullptr;
}

void InputActionAsset::Enable() {
  for (auto& a : actions_) a->Enable();
}
void InputActionAsset::Disable() {
  for (auto& a : actions_) a->Disable();
}

}  // namespace engine
