#pragma once
// Publishes the input actions the board uses: "Point" (the pointer position) and "Click" (a press).

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/runtime.h"

namespace engine {
class InputAction;
class InputActionAsset;
}  // namespace engine

class InputController : public engine::Component {
 public:
  static engine::InputActionAsset* InputActionsAsset();
  static engine::InputAction* ClickAction();
  static engine::Vec2 MousePosition();

  void Awake() override;
  void Update() override;
};
