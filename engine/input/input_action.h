#pragma once
// Named input actions over the pointer: "Point" (a value, the pointer position) and "Click" (a button,
// the pointer press). A disabled action reads as zero and never pressed; a press the UI took does not
// reach "Click".

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class InputActionType { Value, Button };
enum class InputBinding { PointerPosition, PointerPress };

class InputAction {
 public:
  InputAction(std::string name, InputActionType type, InputBinding binding)
      : name_(std::move(name)), type_(type), binding_(binding) {}

  const std::string& Name() const { return name_; }
  InputActionType Type() const { return type_; }
  void Enable() { enabled_ = true; }
  void Disable() { enabled_ = false; }
  bool Enabled() const { return enabled_; }

  // The pointer position in screen pixels (origin top-left).
  Vec2 ReadVec2() const;
  bool IsPressed() const;
  bool WasPressedThisFrame() const;
  bool WasReleasedThisFrame() const;

 private:
  std::string name_;
  InputActionType type_;
  InputBinding binding_;
  bool enabled_ = false;
};

class InputActionAsset {
 public:
  // "Point" and "Click" bound to the pointer (both disabled until enabled).
  static std::shared_ptr<InputActionAsset> CreateDefault();

  InputAction* AddAction(std::string name, InputActionType type, InputBinding binding);
  // Null (with a warning) when no action has that name.
  InputAction* FindAction(const std::string& name) const;
  void Enable();
  void Disable();
  size_t Count() const { return actions_.size(); }

 private:
  std::vector<std::unique_ptr<InputAction>> actions_;
};

}  // namespace engine
