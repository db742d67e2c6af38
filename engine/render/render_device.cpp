#include "engine/render/render_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine {

namespace {
// Never destroyed: textures held by static objects may die after every other static at exit.
std::vector<RenderDevice*>& Devices() {
  static auto* devices = new std::vector<RenderDevice*>();
  return *devices;
}
SDL_Color ToSdl(const Color& c) {
  Color32 p = Color32::From(c);
  return {p.r, p.g, p.b, p.a};
}
}  // namespace

std::unique_ptr<RenderDevice> RenderDevice::ForWindow(SDL_Window* window, bool software, bool vsync) {
  SDL_Renderer* r = nullptr;
  bool isSoftware = software;
  if (!software) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    r = SDL_CreateRenderer(window, -1, flags);
    if (!r) Log::Warning(std::string("[Graphics]: no accelerated renderer, using software: ") + SDL_GetError());
  }
  if (!r) {
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    isSoftware = true;
  }
  if (!r) {
    Log::Error(std::string("[Graphics]: cannot create a renderer: ") + SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) isSoftware = true;
  return std::unique_ptr<RenderDevice>(new RenderDevice(r, nullptr, isSoftware));
}

std::unique_ptr<RenderDevice> RenderDevice::Offscreen(int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    Log::Error(std::string("[Graphics]: cannot create an offscreen surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  if (!r) {
    Log::Error(std::string("[Graphics]: cannot create a software renderer: ") + SDL_GetError());
    SDL_FreeSurface(s);
    return nullptr;
  }
  return std::unique_ptr<RenderDevice>(new RenderDevice(r, s, true));
}

RenderDevice::RenderDevice(SDL_Renderer* renderer, SDL_Surface* ownSurface, bool software)
    : renderer_(renderer), ownSurface_(ownSurface), software_(software) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  std::vector<uint8_t> white(4 * 4 * 4, 255);
  white_ = std::make_unique<Texture>(4, 4, std::move(white));
  Devices().push_back(this);
}

RenderDevice::~RenderDevice() {
  std::erase(Devices(), this);
  for (auto& [tex, up] : uploads_)
    if (up.handle) SDL_DestroyTexture(up.handle);
  uploads_.clear();
  SDL_DestroyRenderer(renderer_);
  if (ownSurface_) SDL_FreeSurface(ownSurface_);
}

void RenderDevice::ForgetEverywhere(const Texture* texture) {
  for (RenderDevice* d : Devices()) d->Forget(texture);
}

void RenderDevice::Forget(const Texture* texture) {
  auto it = uploads_.find(texture);
  if (it == uploads_.end()) return;
  if (it->second.handle) SDL_DestroyTexture(it->second.handle);
  uploads_.erase(it);
}

void RenderDevice::OutputSize(int& width, int& height) const {
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) width = height = 0;
}

void RenderDevice::ResizeOffscreen(int width, int height) {
  if (!ownSurface_) return;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
  if (!r) {
    Log::Error(std::string("[Graphics]: cannot resize the offscreen surface: ") + SDL_GetError());
    if (s) SDL_FreeSurface(s);
    return;
  }
  // Uploaded copies belong to the old renderer.
  for (auto& [tex, up] : uploads_)
    if (up.handle) SDL_DestroyTexture(up.handle);
  uploads_.clear();
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(ownSurface_);
  renderer_ = r;
  ownSurface_ = s;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SDL_Texture* RenderDevice::Upload(const Texture& texture) {
  Upload_& up = uploads_[&texture];
  if (!up.handle) {
    up.handle = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, texture.Width(),
                                  texture.Height());
    if (!up.handle) {
      Log::Error(std::string("[Graphics]: cannot create a texture: ") + SDL_GetError());
      uploads_.erase(&texture);
      return nullptr;
    }
    SDL_SetTextureBlendMode(up.handle, SDL_BLENDMODE_BLEND);
    up.version = 0;
  }
  if (up.version != texture.Version()) {
    // Converted once per change: the software renderer blits ARGB fastest.
    std::vector<uint8_t> argb(texture.Pixels().size());
    SDL_ConvertPixels(texture.Width(), texture.Height(), SDL_PIXELFORMAT_RGBA32, texture.Pixels().data(),
                      texture.Width() * 4, SDL_PIXELFORMAT_ARGB8888, argb.data(), texture.Width() * 4);
    SDL_UpdateTexture(up.handle, nullptr, argb.data(), texture.Width() * 4);
    up.version = texture.Version();
  }
  int filter = static_cast<int>(texture.Filter());
  if (up.filter != filter) {
    SDL_SetTextureScaleMode(up.handle,
                            texture.Filter() == FilterMode::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    up.filter = filter;
  }
  return up.handle;
}

void RenderDevice::Clear(Color color) {
  SDL_Color c = ToSdl(color);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
  SDL_RenderClear(renderer_);
}

void RenderDevice::DrawTexture(const Texture& texture, const Rect& src, Vec2 centre, Vec2 size,
                               float clockwiseDegrees, bool flipX, bool flipY, Color tint) {
  if (tint.a <= 0.0f || size.x == 0 || size.y == 0) return;
  SDL_Texture* t = Upload(texture);
  if (!t) return;
  if (size.x < 0) {
    size.x = -size.x;
    flipX = !flipX;
  }
  if (size.y < 0) {
    size.y = -size.y;
    flipY = !flipY;
  }
  SDL_Color c = ToSdl(tint);
  SDL_SetTextureColorMod(t, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t, c.a);
  int sx = static_cast<int>(std::floor(src.x)), sy = static_cast<int>(std::floor(src.y));
  int sx1 = static_cast<int>(std::ceil(src.xMax())), sy1 = static_cast<int>(std::ceil(src.yMax()));
  sx = std::clamp(sx, 0, texture.Width());
  sy = std::clamp(sy, 0, texture.Height());
  sx1 = std::clamp(sx1, sx, texture.Width());
  sy1 = std::clamp(sy1, sy, texture.Height());
  if (sx1 <= sx || sy1 <= sy) return;
  SDL_Rect s{sx, sy, sx1 - sx, sy1 - sy};
  SDL_FRect d{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
  int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  if (std::fabs(clockwiseDegrees) < 1e-3f && flip == 0) {
    // Edges go to whole pixels by rounding both sides, so pieces that share an edge (9-slices,
    // tiles) meet exactly; truncating position and size separately opens hairline gaps.
    float x0 = std::round(d.x), y0 = std::round(d.y);
    d = {x0, y0, std::round(d.x + d.w) - x0, std::round(d.y + d.h) - y0};
    if (d.w <= 0 || d.h <= 0) return;
    SDL_RenderCopyF(renderer_, t, &s, &d);
  } else
    SDL_RenderCopyExF(renderer_, t, &s, &d, clockwiseDegrees, nullptr, static_cast<SDL_RendererFlip>(flip));
  ++drawCalls_;
}

void RenderDevice::FillRect(Color color, Vec2 centre, Vec2 size, float clockwiseDegrees) {
  if (color.a <= 0.0f) return;
  size = {std::fabs(size.x), std::fabs(size.y)};
  if (std::fabs(clockwiseDegrees) < 1e-3f) {
    SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_FRect d{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
    SDL_RenderFillRectF(renderer_, &d);
    ++drawCalls_;
    return;
  }
  DrawTexture(*white_, Rect(1, 1, 2, 2), centre, size, clockwiseDegrees, false, false, color);
}

void RenderDevice::DrawGeometry(const Texture* texture, const std::vector<Vertex>& vertices,
                                const std::vector<int>& indices) {
  if (vertices.empty() || indices.empty()) return;
  SDL_Texture* t = texture ? Upload(*texture) : nullptr;
  if (texture && !t) return;
  if (t) {
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
  }
  std::vector<SDL_Vertex> v(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    v[i].position = {vertices[i].position.x, vertices[i].position.y};
    v[i].color = ToSdl(vertices[i].color);
    v[i].tex_coord = {vertices[i].uv.x, vertices[i].uv.y};
  }
  SDL_RenderGeometry(renderer_, t, v.data(), static_cast<int>(v.size()), indices.data(),
                     static_cast<int>(indices.size()));
  ++drawCalls_;
}

void RenderDevice::SetClip(const Rect* clip) {
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  int x0 = static_cast<int>(std::floor(clip->x)), y0 = static_cast<int>(std::floor(clip->y));
  int x1 = static_cast<int>(std::ceil(clip->xMax())), y1 = static_cast<int>(std::ceil(clip->yMax()));
  // SDL reads an empty clip as "no clip"; a one-pixel rect off screen clips everything instead.
  SDL_Rect r = x1 > x0 && y1 > y0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{-10, -10, 1, 1};
  SDL_RenderSetClipRect(renderer_, &r);
}

bool RenderDevice::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  OutputSize(width, height);
  if (width <= 0 || height <= 0) return false;
  rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
    Log::Error(std::string("[Graphics]: cannot read pixels: ") + SDL_GetError());
    return false;
  }
  // What a screen shows is opaque; an offscreen surface keeps whatever alpha blending left in it,
  // which would make a headless frame differ from the same frame in a window.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

void RenderDevice::Present() { SDL_RenderPresent(renderer_); }

}  // namespace engine
