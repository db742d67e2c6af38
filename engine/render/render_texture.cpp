/*
 * Draws sprites into an offscreen SDL texture and reads the pixels back. The constructor binds
 * that texture as the render target for the object's whole life, so clearing, drawing and reading
 * need no binding of their own. Source textures are uploaded on first use and kept by id until
 * destruction. A null target_ marks failed setup and turns later calls into no-ops or a null
 * result.
 */
#include "engine/render/render_texture.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace {
// Clamps, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

// Sizes below 1 become 1. Each step runs only if the one before it succeeded, so a failure leaves
// target_ null while the destructor still frees whatever was made.
RenderTexture::RenderTexture(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  if (renderer_) target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
  if (target_ && SDL_SetRenderTarget(renderer_, target_) != 0) {
    SDL_DestroyTexture(target_);
    target_ = nullptr;
  }
  if (!target_) Log::Error(std::string("[Graphics]: cannot make a render target: ") + SDL_GetError());
}

RenderTexture::~RenderTexture() {
  // Textures go before the renderer, because destroying an SDL renderer also frees its textures;
  // the surface it draws on goes last.
  for (auto& [id, up] : uploads_) SDL_DestroyTexture(up.handle);
  if (target_) SDL_DestroyTexture(target_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void RenderTexture::Clear(Color color) {
  if (!target_) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
  SDL_RenderClear(renderer_);
}

SDL_Texture* RenderTexture::Upload(const TexturePtr& texture) {
  auto it = uploads_.find(texture->Id());
  if (it != uploads_.end()) return it->second.handle;
  SDL_Texture* handle = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                          texture->Width(), texture->Height());
  if (!handle) {
    Log::Error(std::string("[Graphics]: cannot upload a texture to a render target: ") + SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(handle, nullptr, texture->Pixels().data(), texture->Width() * 4);
  SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear);
  // Holding the source texture along with its handle keeps the cache key valid. Failed uploads are
  // not stored, so the next draw tries again.
  uploads_[texture->Id()] = {texture, handle};
  return handle;
}

void RenderTexture::DrawSprite(const Sprite& sprite, Vec2 at, float pixelsPerUnit, Vec2 scale, float clockwiseDegrees,
                               Color tint) {
  if (!target_ || !sprite.texture()) return;
  SDL_Texture* handle = Upload(sprite.texture());
  if (!handle) return;
  const Rect& r = sprite.rect();
  SDL_Rect src{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height)};
  // Converts texture pixels to target pixels: a 64x32 rect at 100 per unit, drawn at 50, gives k =
  // 0.5 and a 32x16 box.
  float k = pixelsPerUnit / sprite.pixelsPerUnit();
  float w = r.width * k * std::abs(scale.x), h = r.height * k * std::abs(scale.y);
  // The pivot is measured from the sprite's bottom-left; SDL turns about a point from the top-left.
  SDL_FPoint pivot{sprite.pivot().x * w, (1 - sprite.pivot().y) * h};
  SDL_FRect dst{at.x - pivot.x, at.y - pivot.y, w, h};
  // Width and height use the absolute scale, so the sign survives only as a mirror flag.
  int flip = (scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (scale.y < 0 ? SDL_FLIP_VERTICAL : 0);
  // Tint is state on the shared handle, so it is set before each copy; otherwise the previous
  // sprite's tint would carry over.
  SDL_SetTextureColorMod(handle, Byte(tint.r), Byte(tint.g), Byte(tint.b));
  SDL_SetTextureAlphaMod(handle, Byte(tint.a));
  SDL_RenderCopyExF(renderer_, handle, &src, &dst, clockwiseDegrees, &pivot, static_cast<SDL_RendererFlip>(flip));
}

TexturePtr RenderTexture::ReadTexture() {
  if (!target_) return nullptr;
  std::vector<uint8_t> rgba(static_cast<size_t>(width_) * height_ * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width_ * 4) != 0) {
    Log::Error(std::string("[Graphics]: cannot read a render target: ") + SDL_GetError());
    return nullptr;
  }
  return Texture::FromPixels(width_, height_, std::move(rgba));
}

}  // namespace engine
