#pragma once
// Live canvases of the current runtime, in creation order.

#include <cstdint>
#include <vector>

#include "engine/platform/runtime_local.h"

namespace engine {

class Canvas;

struct UiRegistry {
  std::vector<Canvas*> canvases;
  uint64_t nextCreationIndex = 1;
  static UiRegistry& Get() { return RuntimeLocal<UiRegistry>::Get(); }
  static UiRegistry* Find() { return RuntimeLocal<UiRegistry>::Find(); }
};

}  // namespace engine
