#pragma once
// Textures and sprites loaded from files, kept by path so every user shares one copy. The cache belongs
// to the current runtime and is emptied when it is torn down.

#include <string>

#include "engine/render/sprite.h"

namespace engine {

class Assets {
 public:
  // Relative paths go through AssetPath. Null (logged once per path) when the file cannot be read.
  static TexturePtr LoadTexture(const std::string& path);
  // A sprite over the whole texture; the same path with the same settings answers the same sprite.
  static SpritePtr LoadSprite(const std::string& path, float pixelsPerUnit = 100.0f, Vec2 pivot = {0.5f, 0.5f},
                              SpriteBorder border = {});
  static void Clear();
  static size_t Count();
};

}  // namespace engine
