#pragma once
// What a UI graphic draws with: its local frame (canvas units, origin at its pivot, y up) mapped to
// screen pixels, the inherited alpha and the canvas scale.

#include <vector>

#include "engine/core/math.h"
#include "engine/render/rect.h"
#include "engine/render/render_device.h"
#include "engine/render/texture.h"
#include "engine/ui/affine2d.h"

namespace engine {

struct UiDrawContext {
  RenderDevice* device = nullptr;
  Affine2D toScreen;
  Rect localRect;
  float alpha = 1;
  float scaleFactor = 1;  // screen pixels per canvas unit

  // Draws src (texture pixels) into a rectangle of the local frame.
  void DrawTexture(const Texture& texture, const Rect& src, const Rect& local, Color tint, bool flipX = false,
                   bool flipY = false) const;
  void FillRect(const Rect& local, Color color) const;
  // Triangles with positions in the local frame (converted here) and uv in 0..1 of the texture.
  void DrawGeometry(const Texture* texture, std::vector<Vertex> vertices, const std::vector<int>& indices) const;
  // Whether the frame maps to the screen without rotation or mirroring (text snaps to pixels then).
  bool AxisAligned() const;
};

}  // namespace engine
