#pragma once
// Walks the canvases in drawing order and flattens each UI tree into nodes that carry what drawing and
// hit-testing need: the element's frame on screen, inherited alpha, group gates and clipping.

#include <vector>

#include "engine/render/rect.h"
#include "engine/render/render_device.h"
#include "engine/render/graphics.h"
#include "engine/ui/affine2d.h"
#include "engine/ui/ui_node.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;


class UiTree {
 public:
  // Root canvases and nested canvases with override sorting, bottom first.
  static std::vector<Canvas*> DrawOrder();
  static void DrawOrder(std::vector<Canvas*>& out);
  // One canvas's elements in painter's order (nested override-sorted canvases are left out).
  static void Collect(Canvas* canvas, std::vector<UiNode>& out);
  static void DrawAll(RenderDevice& device);
  // The top-most raycast-target graphic under a screen point (null when the point misses the UI).
  static Graphic* Raycast(Vec2 screenPoint);
};

// The UI as a layer of the graphics service.
class CanvasLayer : public ScreenLayer {
 public:
  void Draw(RenderDevice& device) override { UiTree::DrawAll(device); }
};

}  // namespace engine
