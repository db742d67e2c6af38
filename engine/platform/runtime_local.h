#pragma once
// Per-runtime state for static facades: one T per runtime, created on first use and dropped when that
// runtime is torn down, so every test starts from a fresh one.

#include <memory>
#include <unordered_map>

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
    auto& map = Map();
    auto it = map.find(rt);
    if (it != map.end()) return *it->second;
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    map.emplace(rt, std::move(owned));
    rt->AddTeardown([rt] { Map().erase(rt); });
    return ref;
  }
  // The instance if one exists for the current runtime, without creating it.
  static T* Find() {
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt) return nullptr;
    auto it = Map().find(rt);
    return it == Map().end() ? nullptr : it->second.get();
  }

 private:
  // Never destroyed, so a runtime torn down during static destruction still finds it.
  static std::unordered_map<Runtime*, std::unique_ptr<T>>& Map() {
    static auto* map = new std::unordered_map<Runtime*, std::unique_ptr<T>>();
    return *map;
  }
};

}  // namespace engine
