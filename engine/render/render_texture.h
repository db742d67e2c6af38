#pragma once
// An SDL render target of its own (on a software renderer, so it works headless): sprites are drawn
// into it and the result read back as a texture, e.g. a skin preview for the store.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class RenderTexture {
 public:
  // Ok() is false (logged) when SDL cannot make the target.
  RenderTexture(int width, int height);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  bool Ok() const { return target_ != nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  void Clear(Color color);
  // Draws the sprite with its pivot at `at` (target pixels from the top-left), one world unit being
  // pixelsPerUnit pixels, scaled, turned clockwise on screen and tinted.
  void DrawSprite(const Sprite& sprite, Vec2 at, float pixelsPerUnit, Vec2 scale, float clockwiseDegrees, Color tint);
  // What was drawn, as a straight-alpha texture; null when it cannot be read.
  TexturePtr ReadTexture();

 private:
  SDL_Texture* Upload(const TexturePtr& texture);

  int width_, height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* target_ = nullptr;
  struct Uploaded {
    TexturePtr source;  // kept so its id stays meaningful while the upload lives
    SDL_Texture* handle = nullptr;
  };
  std::unordered_map<uint64_t, Uploaded> uploads_;
};

}  // namespace engine
