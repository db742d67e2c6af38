#pragma once
// Behaviour attached to a scene object, with the life-cycle hooks the runtime calls.

#include <cstdint>
#include <type_traits>

#include "engine/core/object.h"
#include "engine/time/routine.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  Transform* transform() const;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Awake ran, the component is enabled and its object is active in the hierarchy.
  bool IsActiveAndEnabled() const { return enableState_; }
  bool IsAwake() const { return awoken_; }

  template <class T>
  T* GetComponent() const;

  // Runs a routine owned by this component: it stops when the component is disabled or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  // Life-cycle hooks, in the order the runtime calls them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class GameObject;
  friend class Runtime;
  GameObject* owner_ = nullptr;
  // The exact class it was added as, so lookups of final classes compare a pointer instead of
  // walking the class tree (dynamic_cast compares type names, which is slow for every button and
  // group looked up each frame).
  const void* exactType_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableState_ = false;
  // The per-frame hooks its class overrides (kFixedHook, kUpdateHook, kLateHook): the runtime lists
  // a component only for the phases it takes part in. Classes added otherwise than by AddComponent
  // are listed for all.
  uint8_t hooks_ = 0xff;
  static constexpr uint8_t kFixedHook = 1, kUpdateHook = 2, kLateHook = 4;
  template <class T>
  static constexpr uint8_t HooksOf();
};

// A hook counts as overridden unless it is plainly Component's own: one that cannot be named from
// here (declared private in a subclass) is taken to be overridden.
template <class T>
constexpr uint8_t Component::HooksOf() {
  uint8_t hooks = 0;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>; })
    hooks |= kFixedHook;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; })
    hooks |= kUpdateHook;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>; })
    hooks |= kLateHook;
  return hooks;
}

}  // namespace engine

#include "engine/core/game_object.h"
