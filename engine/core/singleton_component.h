#pragma once
// A component type with at most one registered instance, reachable through Instance().
// It is a glorified global: prefer passing references where the design allows it. The slot lives in
// the current runtime, so every test starts without one.

#include <string>
#include <typeindex>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/type_name.h"

namespace engine {

template <class T>
class SingletonComponent : public Component {
 public:
  // The registered instance, else the first live one in the loaded scenes, else null with a warning.
  static T* Instance() {
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt) return nullptr;
    if (Component* c = rt->SingletonSlot(std::type_index(typeid(T))).get()) return static_cast<T*>(c);
    if (T* found = rt->template FindObjectOfType<T>()) return found;
    Log::Warning("[SingletonComponent] Returning null instance for component of type " + TypeName<T>() + ".");
    return nullptr;
  }
  static bool Exists() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt && rt->SingletonSlot(std::type_index(typeid(T))).get() != nullptr;
  }

  void Awake() override {
    auto& slot = Runtime::Current().SingletonSlot(std::type_index(typeid(T)));
    if (slot.get() && slot.get() != this) {
      Log::Warning("[SingletonComponent] Instance already set for type " + TypeName<T>());
      return;
    }
    slot = Ref<Component>(this);
    OnSingletonAwake();
  }
  void OnDestroy() override {
    auto& slot = Runtime::Current().SingletonSlot(std::type_index(typeid(T)));
    if (slot.get() == this) slot.reset();
    OnSingletonDestroy();
  }

 protected:
  // Derived types put their wake and destroy work here so the registration always runs.
  virtual void OnSingletonAwake() {}
  virtual void OnSingletonDestroy() {}
};

}  // namespace engine
