/*
 * Keeps a picture as straight RGBA bytes and derives a premultiplied ARGB copy from them when a
 * renderer first asks. Each change of pixels raises a version, and a copy stamped with another
 * version is rebuilt on request. Large copies are also listed in a shared, locked set, so that
 * ReleaseIdlePremultiplied, whose calls advance the frame count, can free those not asked for
 * lately. Global byte totals follow every buffer through Recount.
 */
#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "engine/core/heap.h"
#include "engine/core/log.h"
#include "engine/render/render_device.h"

namespace engine {

namespace {
std::atomic<uint64_t> g_nextTextureId{1};
std::atomic<int64_t> g_straightBytes{0}, g_premultipliedBytes{0};

// Textures holding a premultiplied copy, for ReleaseIdlePremultiplied. Textures are made and dropped
// on worker threads too (art drawn ahead), hence the lock.
struct PremultipliedList {
  std::mutex mutex;
  std::unordered_set<const Texture*> textures;
  // Advanced by each ReleaseIdlePremultiplied call and read by PremultipliedArgb to stamp a copy's
  // last use.
  std::atomic<uint64_t> frame{1};
};
PremultipliedList& Premultiplied() {
  static PremultipliedList* list = new PremultipliedList();  // outlives textures freed at exit
  return *list;
}

// The straight value of every premultiplied channel value at every alpha from 1 to 255, rounded:
// looking it up spares a division for each channel of each translucent pixel a texture is made of.
const uint8_t* StraightChannelTable() {
  static const std::vector<uint8_t> table = [] {
    std::vector<uint8_t> t(256 * 256, 0);
    for (int a = 1; a < 256; ++a)
      for (int v = 0; v < 256; ++v) {
        // Adding a / 2 rounds to nearest: v = 64 at a = 128 gives (16320 + 64) / 128 = 128. A
        // value above its alpha is not valid premultiplied data and would pass 255 (v = 200 at a =
        // 128 gives 398), so it is clamped.
        int straight = (v * 255 + a / 2) / a;
        t[static_cast<size_t>(a) * 256 + v] = static_cast<uint8_t>(straight > 255 ? 255 : straight);
      }
    return t;
  }();
  return table.data();
}

}  // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)), id_(g_nextTextureId.fetch_add(1)) {
  Recount();
}

Texture::~Texture() {
  // Sprite placements hold the raw texture pointer, so devices are told to forget it before the
  // object goes.
  RenderDevice::ForgetEverywhere(this);
  if (premultipliedListed_) {
    std::lock_guard lock(Premultiplied().mutex);
    Premultiplied().textures.erase(this);
  }
  // Takes back exactly what Recount last added, which keeps the totals balanced.
  g_straightBytes -= counted_.straight;
  g_premultipliedBytes -= counted_.premultiplied;
}

void Texture::Recount() const {
  // Capacity, not size, is the memory really held. Only the difference from the last count is
  // added, so calling this repeatedly is harmless, but it has to follow whatever reallocates or
  // frees either buffer.
  const auto straight = static_cast<int64_t>(pixels_.capacity());
  const auto premultiplied = static_cast<int64_t>(premultiplied_.capacity() * sizeof(uint32_t));
  g_straightBytes += straight - counted_.straight;
  g_premultipliedBytes += premultiplied - counted_.premultiplied;
  counted_ = {straight, premultiplied};
}

Texture::Memory Texture::LiveMemory() { return {g_straightBytes.load(), g_premultipliedBytes.load()}; }

size_t Texture::ReleaseIdlePremultiplied() {
  PremultipliedList& list = Premultiplied();
  // fetch_add answers the old value; adding 1 gives the frame just begun.
  const uint64_t frame = list.frame.fetch_add(1, std::memory_order_relaxed) + 1;
  // A sweep a second is plenty for copies kept ten seconds.
  if (frame % 60 != 0) return 0;
  size_t released = 0;
  std::lock_guard lock(list.mutex);
  for (auto it = list.textures.begin(); it != list.textures.end();) {
    const Texture* t = *it;
    if (frame - t->premultipliedUse_.load(std::memory_order_relaxed) < kPremultipliedIdleFrames) {
      ++it;
      continue;
    }
    released += t->premultiplied_.capacity() * sizeof(uint32_t);
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<uint32_t>().swap(t->premultiplied_);
    // The stamp must stop matching version_, or PremultipliedArgb would hand out the emptied
    // vector.
    t->premultipliedVersion_ = 0;
    t->premultipliedListed_ = false;
    t->Recount();
    it = list.textures.erase(it);
  }
  // Big copies sit in the heap proper (the allocator raises its mmap threshold as pictures come and go).
  if (released >= (1u << 20)) ReturnFreeHeapSoon();
  return released;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba) {
  // The cast comes first so that the product is computed in size_t; 50000 x 50000 would already
  // overflow an int.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    Log::Error("[Texture]: pixel buffer does not match " + std::to_string(width) + "x" + std::to_string(height));
    return nullptr;
  }
  return std::make_shared<Texture>(width, height, std::move(rgba));
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, Color32 color) {
  // A zero width or height gives an empty buffer, which FromPixels then refuses with null.
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = color.r;
    px[i + 1] = color.g;
    px[i + 2] = color.b;
    px[i + 3] = color.a;
  }
  return FromPixels(width, height, std::move(px));
}

std::vector<uint8_t> Texture::Unpremultiply(int width, int height, const uint8_t* rgba, int stride) {
  std::vector<uint8_t> out;
  UnpremultiplyInto(width, height, rgba, stride, out);
  return out;
}

void Texture::UnpremultiplyInto(int width, int height, const uint8_t* rgba, int stride, std::vector<uint8_t>& out) {
  // An output that is already large enough keeps its allocation, which lets AssignPremultiplied
  // refresh a picture of the same size without a new one. The source must not lie inside out, as
  // resizing may move it and the loop overwrites it.
  out.resize(static_cast<size_t>(width) * height * 4);
  const uint8_t* table = StraightChannelTable();
  auto straight = [table](const uint8_t* src, int c) { return table[static_cast<size_t>(src[3]) * 256 + src[c]]; };
  for (int y = 0; y < height; ++y) {
    // Source rows advance by stride bytes and may be padded; output rows are packed.
    const uint8_t* src = rgba + static_cast<size_t>(y) * stride;
    uint8_t* dst = out.data() + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x, src += 4, dst += 4) {
      if (src[3] != 0) {
        for (int c = 0; c < 3; ++c) dst[c] = straight(src, c);
        dst[3] = src[3];
        continue;
      }
      // A transparent pixel takes the average colour of its visible neighbours, which is all bilinear
      // filtering ever mixes in.
      int sum[3] = {0, 0, 0}, n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = x + dx, ny = y + dy;
          if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          // Neighbours are read from the source, not from the output, so a colour filled in here
          // spreads no further than one pixel. Two visible neighbours with red 200 and 100 give
          // 150; with none the pixel becomes black.
          const uint8_t* q = rgba + static_cast<size_t>(ny) * stride + static_cast<size_t>(nx) * 4;
          if (q[3] == 0) continue;
          for (int c = 0; c < 3; ++c) sum[c] += straight(q, c);
          ++n;
        }
      for (int c = 0; c < 3; ++c) dst[c] = static_cast<uint8_t>(n > 0 ? sum[c] / n : 0);
      dst[3] = 0;
    }
  }
}

std::shared_ptr<Texture> Texture::FromPremultiplied(int width, int height, const uint8_t* rgba, int stride) {
  if (width <= 0 || height <= 0 || !rgba) {
    Log::Error("[Texture]: empty premultiplied buffer");
    return nullptr;
  }
  return std::make_shared<Texture>(width, height, Unpremultiply(width, height, rgba, stride));
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    Log::Error("[Texture]: cannot load " + path + ": " + IMG_GetError());
    return nullptr;
  }
  // RGBA32 names the byte order R, G, B, A on either endianness, which is the layout of pixels_.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    Log::Error("[Texture]: cannot convert " + path + ": " + SDL_GetError());
    return nullptr;
  }
  std::vector<uint8_t> px(static_cast<size_t>(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba);
  // Copied row by row because the surface's pitch can exceed width * 4, while pixels_ has no
  // padding.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(px.data() + static_cast<size_t>(y) * rgba->w * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  int w = rgba->w, h = rgba->h;
  SDL_FreeSurface(rgba);
  return std::make_shared<Texture>(w, h, std::move(px));
}

Color32 Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

const std::vector<uint32_t>& Texture::PremultipliedArgb() const {
  // Stamped before the early return, so that handing out an existing copy counts as use too and
  // keeps it from the idle sweep.
  premultipliedUse_.store(Premultiplied().frame.load(std::memory_order_relaxed), std::memory_order_relaxed);
  if (premultipliedVersion_ == version_) return premultiplied_;
  // Copies below the threshold are never listed, so they stay for the texture's life and cost no
  // lock here or in the destructor.
  if (!premultipliedListed_ && pixels_.size() >= kReleasablePremultipliedBytes) {
    std::lock_guard lock(Premultiplied().mutex);
    Premultiplied().textures.insert(this);
    premultipliedListed_ = true;
  }
  premultiplied_.resize(pixels_.size() / 4);
  for (size_t i = 0; i < premultiplied_.size(); ++i) {
    const uint8_t* q = &pixels_[i * 4];
    uint32_t a = q[3];
    // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. At alpha 255 the
    // value comes back unchanged.
    auto ch = [a](uint32_t v) { return (v * a + 127) / 255; };
    premultiplied_[i] = a << 24 | ch(q[0]) << 16 | ch(q[1]) << 8 | ch(q[2]);
  }
  premultipliedVersion_ = version_;
  Recount();
  // The reference is to the member itself: a later rebuild or idle release changes what it shows,
  // so callers should ask again rather than keep it.
  return premultiplied_;
}

bool Texture::SetPixels(std::vector<uint8_t> rgba) {
  // Width and height stay as they are, so the new buffer must match the old one's size. On a
  // mismatch the picture and its version are untouched.
  if (rgba.size() != pixels_.size()) {
    Log::Error("[Texture]: SetPixels with a buffer of the wrong size");
    return false;
  }
  pixels_ = std::move(rgba);
  ++version_;
  Recount();
  return true;
}

void Texture::AssignPremultiplied(int width, int height, const uint8_t* rgba, int stride) {
  if (width <= 0 || height <= 0 || !rgba) {
    Log::Error("[Texture]: empty premultiplied buffer");
    return;
  }
  // Unlike SetPixels this may change the dimensions. The version goes up afterwards, which makes
  // the premultiplied copy stale.
  UnpremultiplyInto(width, height, rgba, stride, pixels_);
  width_ = width;
  height_ = height;
  ++version_;
  Recount();
}

bool Texture::SavePng(const std::string& path) const {
  // The surface borrows pixels_ without copying, and freeing it leaves them alone. SDL takes a
  // non-const pointer, hence the cast; saving only reads.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels_.data()), width_, height_, 32,
                                                      width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::Error(std::string("[Texture]: cannot wrap pixels: ") + SDL_GetError());
    return false;
  }
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) Log::Error("[Texture]: cannot save " + path + ": " + IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace engine
