#pragma once
// Live canvases of the current runtime, in creation order.

#include <cstdint>
#include <vector>

#include "engine/platform/runtime_local.h"
#include "engine/ui/ui_node.h"

namespace engine {

class Canvas;
class Graphic;

struct UiRegistry {
  std::vector<Canvas*> canvases;
  // Kept between frames so that drawing and hit-testing the UI allocate nothing once warm.
  std::vector<Canvas*> orderScratch;
  std::vector<UiNode> nodeScratch;
  std::vector<Graphic*> graphicScratch;
  uint64_t nextCreationIndex = 1;
  static UiRegistry& Get() { return RuntimeLocal<UiRegistry>::Get(); }
  static UiRegistry* Find() { return RuntimeLocal<UiRegistry>::Find(); }
};

}  // namespace engine
