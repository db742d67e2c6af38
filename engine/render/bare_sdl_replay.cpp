/*
 * Draws a fixed list of copies through SDL's software renderer into a surface of its own. The
 * constructor does the conversion and upload once, so Draw issues only copies and fills, and
 * ReadPixels fetches the result. Without a renderer, Draw does nothing and ReadPixels answers
 * false.
 */
#include "engine/render/bare_sdl_replay.h"

#include <SDL.h>

#include <algorithm>

#include "engine/render/sprite_cache.h"

namespace engine {

namespace {
// SDL blends straight alpha.
uint32_t Straight(uint32_t v) {
  uint32_t a = v >> 24;
  if (a == 0) return 0;
  // Undoes the premultiplication, rounding to nearest: alpha 128 with channel 64 gives (64 * 255 +
  // 64) / 128 = 128. The cap covers channels larger than their alpha.
  auto ch = [&](int shift) { return std::min<uint32_t>(255, (((v >> shift) & 255) * 255 + a / 2) / a); };
  return a << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
}
}  // namespace

BareSdlReplay::BareSdlReplay(int width, int height, const std::vector<PreparedCopy>& copies) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  if (!renderer_) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  std::vector<uint32_t> straight;
  for (const PreparedCopy& c : copies) {
    // A null texture marks a plain fill for Draw.
    Step step{nullptr, c};
    if (c.picture) {
      const PreparedPicture& p = *c.picture;
      straight.resize(p.Size());
      std::transform(p.pixels, p.pixels + p.Size(), straight.begin(), Straight);
      step.texture =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.width, p.height);
      // The copy is dropped here, since a step without a texture would be drawn as a fill.
      if (!step.texture) continue;
      SDL_UpdateTexture(step.texture, nullptr, straight.data(), p.width * 4);
      SDL_SetTextureBlendMode(step.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureAlphaMod(step.texture, c.alpha);
    }
    steps_.push_back(step);
  }
}

BareSdlReplay::~BareSdlReplay() {
  // Textures go before the renderer that owns them, and the renderer before the surface it draws
  // into.
  for (Step& s : steps_)
    if (s.texture) SDL_DestroyTexture(s.texture);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void BareSdlReplay::Draw() {
  if (!renderer_) return;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  for (const Step& s : steps_) {
    const PreparedCopy& c = s.copy;
    SDL_Rect to{c.x, c.y, c.width, c.height};
    if (s.texture) {
      SDL_Rect from{c.fromX, c.fromY, c.width, c.height};
      SDL_RenderCopy(renderer_, s.texture, &from, &to);
      continue;
    }
    uint32_t fill = Straight(c.fill);
    SDL_SetRenderDrawColor(renderer_, (fill >> 16) & 255, (fill >> 8) & 255, fill & 255, fill >> 24);
    SDL_RenderFillRect(renderer_, &to);
  }
  // SDL may batch commands; flushing makes the drawing happen inside this call.
  SDL_RenderFlush(renderer_);
}

bool BareSdlReplay::ReadPixels(std::vector<uint8_t>& rgba) {
  if (!renderer_) return false;
  rgba.assign(static_cast<size_t>(surface_->w) * surface_->h * 4, 0);
  return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), surface_->w * 4) == 0;
}

}  // namespace engine
