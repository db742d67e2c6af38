#pragma once
// Builds the textures a sprite renderer draws when it has cut-outs: the sprite's picture at its drawn
// size with the circles made transparent (anti-aliased edges). Identical requests share one texture.

#include <vector>

#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

class CutoutBuilder {
 public:
  // size: drawn size in world units before the object's scale. Null when the sprite has no texture.
  static TexturePtr Get(const SpritePtr& sprite, Vec2 size, bool flipX, bool flipY, const std::vector<Cutout>& cutouts);
  // Textures actually built (cache misses) in this runtime.
  static int BuildCount();

  // The sprite's picture as a pixel buffer at the drawn size: its own pixels, or a 9-slice composite
  // when it has borders and a size of its own. Also answers the pixels per world unit of the result.
  static std::vector<uint8_t> BasePixels(const Sprite& sprite, Vec2 size, int& width, int& height, Vec2& pixelsPerUnit);
  // Clears circles (centre, radius in pixels, rows from the top) out of a straight-alpha buffer.
  static void CutCircle(std::vector<uint8_t>& rgba, int width, int height, Vec2 centre, Vec2 radius);
};

}  // namespace engine
