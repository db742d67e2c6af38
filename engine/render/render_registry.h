#pragma once
// Live cameras and world renderers of the current runtime, in creation order.

#include <cstdint>
#include <vector>

#include "engine/platform/runtime_local.h"

namespace engine {

class Camera;
class Renderer2D;

struct RenderRegistry {
  std::vector<Camera*> cameras;
  std::vector<Renderer2D*> renderers;
  uint64_t nextCreationIndex = 1;

  static RenderRegistry& Get() { return RuntimeLocal<RenderRegistry>::Get(); }
  static RenderRegistry* Find() { return RuntimeLocal<RenderRegistry>::Find(); }
};

}  // namespace engine
