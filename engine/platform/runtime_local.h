#pragma once
// Per-runtime state for static facades: one T per runtime (kept by the runtime itself, see
// Runtime::Static), dropped when that runtime is torn down, so every test starts from a fresh one.

#include "engine/core/runtime.h"

namespace engine {

template <class T>
class RuntimeLocal {
 public:
  // The current runtime's instance; without a runtime, a process-wide fallback (tools before start-up).
  static T& Get() {
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt) {
      static T fallback;
      return fallback;
    }
    return rt->Static<T>();
  }
  // The instance if one exists for the current runtime, without creating it.
  static T* Find() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->FindStatic<T>() : nullptr;
  }
};

}  // namespace engine
