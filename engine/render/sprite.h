#pragma once
// A region of a texture placed in the world: pivot, pixels per world unit and optional 9-slice borders.

#include <memory>

#include "engine/core/math.h"
#include "engine/render/rect.h"
#include "engine/render/texture.h"

namespace engine {

// 9-slice borders in texture pixels; the corners keep their size when the sprite is stretched.
struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  constexpr bool Empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
  constexpr bool operator==(const SpriteBorder&) const = default;
};

class Sprite {
 public:
  // rect is in texture pixels from the top-left corner (the whole texture when empty). pivot is in 0..1
  // of the rect from its bottom-left corner: (0.5, 0.5) is the centre.
  static std::shared_ptr<Sprite> Create(TexturePtr texture, Rect rect = {}, Vec2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100.0f, SpriteBorder border = {});

  const TexturePtr& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  Vec2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  const SpriteBorder& border() const { return border_; }
  bool IsSliced() const { return !border_.Empty(); }
  // Size in world units at scale 1.
  Vec2 WorldSize() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
  // Size in pixels.
  Vec2 PixelSize() const { return {rect_.width, rect_.height}; }

 private:
  TexturePtr texture_;
  Rect rect_;
  Vec2 pivot_;
  float pixelsPerUnit_ = 100;
  SpriteBorder border_;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
