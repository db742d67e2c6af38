#pragma once
// What a world renderer draws with: sprites and quads placed in world units, seen through the camera
// being drawn. Rotations are degrees counter-clockwise (world y up), as transforms use them.

#include "engine/core/math.h"
#include "engine/render/rect.h"
#include "engine/render/sprite.h"

namespace engine {

class RenderDevice;

class DrawContext {
 public:
  // screenWidth/Height: the output size in pixels; cameraPosition and orthographicSize set the view.
  DrawContext(RenderDevice* device, Vec2 cameraPosition, float orthographicSize, int screenWidth, int screenHeight);

  // The sprite's pivot lands on position; scale multiplies its natural size (negative mirrors).
  void DrawSprite(const Sprite& sprite, Vec3 position, float rotationDegrees, Vec2 scale, Color color,
                  bool flipX = false, bool flipY = false);
  // The sprite stretched to size world units (9-sliced when it has borders), pivot on position.
  void DrawSpriteSized(const Sprite& sprite, Vec3 position, float rotationDegrees, Vec2 size, Color color,
                       bool flipX = false, bool flipY = false);
  // A region of a texture as a size-unit rectangle whose pivot (0..1 from its bottom-left) is on position.
  void DrawTexture(const Texture& texture, const Rect& src, Vec3 position, float rotationDegrees, Vec2 size,
                   Vec2 pivot, Color color, bool flipX = false, bool flipY = false);
  // A plain rectangle centred on position.
  void DrawQuad(Color color, Vec3 position, Vec2 size, float rotationDegrees = 0);

  Vec2 WorldToScreen(Vec2 world) const;
  float PixelsPerUnit() const { return ppu_; }
  // The visible world rectangle (for culling).
  Rect ViewRect() const { return view_; }
  RenderDevice* device() const { return device_; }

 private:
  RenderDevice* device_;
  Vec2 camera_;
  float ppu_;
  float halfW_, halfH_;
  Rect view_;
};

}  // namespace engine
