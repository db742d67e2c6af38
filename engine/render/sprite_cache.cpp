#include "engine/render/sprite_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Exact for quarter turns, so that those need no smoothed margin and keep their pixels.
void CosSin(int angleStep, float& c, float& s) {
  int step = ((angleStep % kSpriteAngleSteps) + kSpriteAngleSteps) % kSpriteAngleSteps;
  switch (step) {
    case 0: c = 1, s = 0; return;
    case kSpriteAngleSteps / 4: c = 0, s = 1; return;
    case kSpriteAngleSteps / 2: c = -1, s = 0; return;
    case 3 * kSpriteAngleSteps / 4: c = 0, s = -1; return;
    default: break;
  }
  double a = step * (2.0 * 3.14159265358979323846 / kSpriteAngleSteps);
  c = static_cast<float>(std::cos(a));
  s = static_cast<float>(std::sin(a));
}

bool QuarterTurn(int angleStep) { return angleStep % (kSpriteAngleSteps / 4) == 0; }

}  // namespace

void TurnedBox(int dstW, int dstH, int angleStep, int& boxW, int& boxH) {
  if (QuarterTurn(angleStep)) {
    bool swap = (angleStep / (kSpriteAngleSteps / 4)) % 2 != 0;
    boxW = swap ? dstH : dstW;
    boxH = swap ? dstW : dstH;
    return;
  }
  float c, s;
  CosSin(angleStep, c, s);
  c = std::fabs(c);
  s = std::fabs(s);
  boxW = static_cast<int>(std::ceil(dstW * c + dstH * s)) + 2;
  boxH = static_cast<int>(std::ceil(dstW * s + dstH * c)) + 2;
}

void PrepareSprite(const SpritePlacement& p, std::vector<uint32_t>& out) {
  out.assign(static_cast<size_t>(std::max(0, p.winW)) * std::max(0, p.winH), 0u);
  for (int y = 0; y < p.winH; ++y) SampleRow(p, y, 0, p.winW, out.data() + static_cast<size_t>(y) * p.winW);
}

namespace {

// The run of pixels [x0, x1) of a row where lo < k0 + k * x < hi.
void Within(float k0, float k, float lo, float hi, float& x0, float& x1) {
  if (std::fabs(k) < 1e-7f) {
    if (k0 <= lo || k0 >= hi) x1 = x0;
    return;
  }
  float a = (lo - k0) / k, b = (hi - k0) / k;
  if (a > b) std::swap(a, b);
  x0 = std::max(x0, a);
  x1 = std::min(x1, b);
}

#if defined(__SSE2__)
// Bilinear mix of four premultiplied texels with 8-bit weights, then scaled per channel by f (0..256).
inline uint32_t Mix4(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, int wx, int wy, __m128i f) {
  const __m128i zero = _mm_setzero_si128();
  __m128i top = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p00)), zero);
  __m128i topR = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p01)), zero);
  __m128i bot = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p10)), zero);
  __m128i botR = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p11)), zero);
  __m128i wx1 = _mm_set1_epi16(static_cast<short>(wx)), wx0 = _mm_set1_epi16(static_cast<short>(256 - wx));
  top = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, wx0), _mm_mullo_epi16(topR, wx1)), 8);
  bot = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(bot, wx0), _mm_mullo_epi16(botR, wx1)), 8);
  __m128i wy1 = _mm_set1_epi16(static_cast<short>(wy)), wy0 = _mm_set1_epi16(static_cast<short>(256 - wy));
  __m128i v = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, wy0), _mm_mullo_epi16(bot, wy1)), 8);
  v = _mm_srli_epi16(_mm_mullo_epi16(v, f), 8);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, zero)));
}
#endif

inline uint32_t Scale(uint32_t v, const int f[4]) {
  uint32_t out = 0;
  for (int k = 0; k < 4; ++k) out |= ((((v >> (8 * k)) & 255) * static_cast<uint32_t>(f[k])) >> 8) << (8 * k);
  return out;
}

}  // namespace

void SampleRow(const SpritePlacement& p, int y, int xBegin, int xEnd, uint32_t* row) {
  std::fill(row, row + std::max(0, xEnd - xBegin), 0u);
  if (!p.texture || p.winW <= 0 || p.winH <= 0 || p.dstW <= 0 || p.dstH <= 0 || p.srcW <= 0 || p.srcH <= 0) return;
  const Texture& tex = *p.texture;
  const uint32_t* px = tex.PremultipliedArgb().data();
  const int stride = tex.Width();
  int boxW, boxH;
  TurnedBox(p.dstW, p.dstH, p.angleStep, boxW, boxH);
  float c, s;
  CosSin(p.angleStep, c, s);
  const bool nearest = tex.Filter() == FilterMode::Nearest;
  const float halfW = p.dstW * 0.5f, halfH = p.dstH * 0.5f;
  const float ku = p.srcW / static_cast<float>(p.dstW), kv = p.srcH / static_cast<float>(p.dstH);
  const int sx0 = p.srcX, sy0 = p.srcY, sx1 = p.srcX + p.srcW - 1, sy1 = p.srcY + p.srcH - 1;
  // Tint factors in 0..256 for B, G, R (alpha is scaled by coverage only).
  auto k256 = [](uint8_t v) { return v + (v >> 7); };
  const int tint[3] = {k256(p.tint.b), k256(p.tint.g), k256(p.tint.r)};
  const float qy = p.winY + y + 0.5f - boxH * 0.5f;
  const float qx0 = p.winX + 0.5f - boxW * 0.5f;
  // Screen y points down, so this undoes a clockwise turn: lx = c*qx + s*qy, ly = -s*qx + c*qy.
  const float lx0 = c * qx0 + s * qy, ly0 = -s * qx0 + c * qy;
  float first = static_cast<float>(xBegin), last = static_cast<float>(xEnd);
  Within(lx0, c, -halfW - 0.5f, halfW + 0.5f, first, last);
  Within(ly0, -s, -halfH - 0.5f, halfH + 0.5f, first, last);
  int xa = std::max(xBegin, static_cast<int>(std::floor(first))), xb = std::min(xEnd, static_cast<int>(std::ceil(last)));
  const float flipX = p.flipX ? -1.0f : 1.0f, flipY = p.flipY ? -1.0f : 1.0f;
  for (int x = xa; x < xb; ++x) {
    float lx = lx0 + c * x, ly = ly0 - s * x;
    float ex = halfW - std::fabs(lx), ey = halfH - std::fabs(ly);
    if (ex <= -0.5f || ey <= -0.5f) continue;
    int coverage = ex >= 0.5f && ey >= 0.5f
                       ? 256
                       : static_cast<int>(std::min(1.0f, ex + 0.5f) * std::min(1.0f, ey + 0.5f) * 256.0f + 0.5f);
    if (coverage <= 0) continue;
    const int f[4] = {tint[0] * coverage >> 8, tint[1] * coverage >> 8, tint[2] * coverage >> 8, coverage};
    float tx = sx0 + (lx * flipX + halfW) * ku, ty = sy0 + (ly * flipY + halfH) * kv;
    uint32_t v;
    if (nearest) {
      int ix = std::clamp(static_cast<int>(std::floor(tx)), sx0, sx1);
      int iy = std::clamp(static_cast<int>(std::floor(ty)), sy0, sy1);
      v = Scale(px[static_cast<size_t>(iy) * stride + ix], f);
    } else {
      // 8 fractional bits of position are as fine as the 8-bit result can show.
      int fx = static_cast<int>(std::floor((tx - 0.5f) * 256.0f)), fy = static_cast<int>(std::floor((ty - 0.5f) * 256.0f));
      int wx = fx & 255, wy = fy & 255;
      int ix = fx >> 8, iy = fy >> 8;
      int ix0 = std::clamp(ix, sx0, sx1), ix1 = std::clamp(ix + 1, sx0, sx1);
      const uint32_t* r0 = px + static_cast<size_t>(std::clamp(iy, sy0, sy1)) * stride;
      const uint32_t* r1 = px + static_cast<size_t>(std::clamp(iy + 1, sy0, sy1)) * stride;
#if defined(__SSE2__)
      v = Mix4(r0[ix0], r0[ix1], r1[ix0], r1[ix1], wx, wy,
               _mm_setr_epi16(static_cast<short>(f[0]), static_cast<short>(f[1]), static_cast<short>(f[2]),
                              static_cast<short>(f[3]), 0, 0, 0, 0));
#else
      uint32_t out = 0;
      for (int k = 0; k < 4; ++k) {
        auto ch = [k](uint32_t q) { return static_cast<int>((q >> (8 * k)) & 255); };
        int top = (ch(r0[ix0]) * (256 - wx) + ch(r0[ix1]) * wx) >> 8;
        int bot = (ch(r1[ix0]) * (256 - wx) + ch(r1[ix1]) * wx) >> 8;
        int m = (top * (256 - wy) + bot * wy) >> 8;
        out |= static_cast<uint32_t>((m * f[k]) >> 8) << (8 * k);
      }
      v = out;
#endif
    }
    row[x - xBegin] = v;
  }
}

namespace {

// x * a / 255, rounded, for x and a in 0..255.
inline uint32_t Mul255(uint32_t x, uint32_t a) {
  uint32_t t = x * a + 128;
  return (t + (t >> 8)) >> 8;
}

inline uint32_t BlendPixel(uint32_t d, uint32_t s) {
  uint32_t inv = 255 - (s >> 24);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= std::min<uint32_t>(255, ((s >> shift) & 255) + Mul255((d >> shift) & 255, inv)) << shift;
  return out;
}

inline uint32_t ScalePixel(uint32_t s, uint32_t alpha) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) out |= Mul255((s >> shift) & 255, alpha) << shift;
  return out;
}

#if defined(__SSE2__)
// x * a / 255 per 16-bit lane, rounded (exact for products up to 255 * 255).
inline __m128i Mul255x8(__m128i x, __m128i a) {
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(128));
  return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

// Each pixel's alpha in all four of its 16-bit lanes.
inline __m128i SpreadAlpha(__m128i px16) {
  __m128i a = _mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3));
  return _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
}

// Four premultiplied pixels over four destination pixels.
inline __m128i Blend4(__m128i d, __m128i s) {
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
  __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
  dlo = _mm_add_epi16(slo, Mul255x8(dlo, _mm_sub_epi16(full, SpreadAlpha(slo))));
  dhi = _mm_add_epi16(shi, Mul255x8(dhi, _mm_sub_epi16(full, SpreadAlpha(shi))));
  return _mm_packus_epi16(dlo, dhi);
}

inline __m128i Scale4(__m128i s, __m128i alpha16) {
  const __m128i zero = _mm_setzero_si128();
  __m128i lo = Mul255x8(_mm_unpacklo_epi8(s, zero), alpha16);
  __m128i hi = Mul255x8(_mm_unpackhi_epi8(s, zero), alpha16);
  return _mm_packus_epi16(lo, hi);
}
#endif

}  // namespace

void BlendRows(uint32_t* dst, int dstStride, const uint32_t* src, int srcStride, int width, int height,
               uint8_t alpha, bool opaque) {
  if (width <= 0 || height <= 0 || alpha == 0) return;
  for (int y = 0; y < height; ++y, dst += dstStride, src += srcStride) {
    if (opaque && alpha == 255) {
      std::memcpy(dst, src, static_cast<size_t>(width) * 4);
      continue;
    }
    int x = 0;
#if defined(__SSE2__)
    const __m128i a16 = _mm_set1_epi16(alpha);
    for (; x + 4 <= width; x += 4) {
      __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
      if (alpha != 255) s = Scale4(s, a16);
      // Fully transparent runs are common around turned sprites.
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128())) == 0xFFFF) continue;
      __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), Blend4(d, s));
    }
#endif
    for (; x < width; ++x) {
      uint32_t s = alpha == 255 ? src[x] : ScalePixel(src[x], alpha);
      if (s) dst[x] = BlendPixel(dst[x], s);
    }
  }
}

void FillRows(uint32_t* dst, int dstStride, int width, int height, uint32_t premultiplied) {
  if (width <= 0 || height <= 0 || premultiplied == 0) return;
  bool opaque = (premultiplied >> 24) == 255;
  for (int y = 0; y < height; ++y, dst += dstStride) {
    if (opaque) {
      std::fill(dst, dst + width, premultiplied);
      continue;
    }
    int x = 0;
#if defined(__SSE2__)
    const __m128i s = _mm_set1_epi32(static_cast<int>(premultiplied));
    for (; x + 4 <= width; x += 4) {
      __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), Blend4(d, s));
    }
#endif
    for (; x < width; ++x) dst[x] = BlendPixel(dst[x], premultiplied);
  }
}

size_t SpriteCache::Hash::operator()(const SpritePlacement& p) const {
  uint64_t h = reinterpret_cast<uintptr_t>(p.texture) * 0x9E3779B97F4A7C15ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x100000001B3ull + (h >> 29); };
  mix(p.version);
  mix(static_cast<uint64_t>(static_cast<uint32_t>(p.srcX)) << 32 | static_cast<uint32_t>(p.srcY));
  mix(static_cast<uint64_t>(static_cast<uint32_t>(p.srcW)) << 32 | static_cast<uint32_t>(p.srcH));
  mix(static_cast<uint64_t>(static_cast<uint32_t>(p.dstW)) << 32 | static_cast<uint32_t>(p.dstH));
  mix(static_cast<uint64_t>(static_cast<uint32_t>(p.angleStep)) << 8 | (p.flipX ? 1 : 0) | (p.flipY ? 2 : 0));
  mix(static_cast<uint64_t>(p.tint.r) << 16 | p.tint.g << 8 | p.tint.b);
  mix(static_cast<uint64_t>(static_cast<uint32_t>(p.winX)) << 32 | static_cast<uint32_t>(p.winY));
  mix(static_cast<uint64_t>(static_cast<uint32_t>(p.winW)) << 32 | static_cast<uint32_t>(p.winH));
  return static_cast<size_t>(h);
}

SpriteCache::~SpriteCache() { Clear(); }

const PreparedPicture& SpriteCache::Get(const SpritePlacement& p) {
  auto it = entries_.find(p);
  if (it != entries_.end()) {
    it->second.lastFrame = frame_;
    if (it->second.lru != lru_.begin()) lru_.splice(lru_.begin(), lru_, it->second.lru);
    return it->second.picture;
  }
  ++builds_;
  lru_.push_front(p);
  Entry& e = entries_[p];
  PrepareSprite(p, e.picture.pixels);
  e.picture.width = p.winW;
  e.picture.height = p.winH;
  e.picture.opaque = std::all_of(e.picture.pixels.begin(), e.picture.pixels.end(),
                                 [](uint32_t v) { return (v >> 24) == 255; });
  e.bytes = e.picture.pixels.size() * 4;
  e.lastFrame = frame_;
  e.lru = lru_.begin();
  bytes_ += e.bytes;
  Trim();
  return e.picture;
}

const PreparedPicture* SpriteCache::GetSteady(const SpritePlacement& p) {
  auto it = entries_.find(p);
  if (it != entries_.end()) return &Get(p);
  size_t h = Hash{}(p);
  Seen& seen = seen_[h % kSeenSlots];
  if (seen.hash == h && seen.frame + 1 >= frame_) return &Get(p);
  seen = {h, frame_};
  return nullptr;
}

void SpriteCache::BeginFrame() {
  ++frame_;
  Trim();
}

void SpriteCache::Drop(std::unordered_map<SpritePlacement, Entry, Hash>::iterator it) {
  bytes_ -= it->second.bytes;
  lru_.erase(it->second.lru);
  entries_.erase(it);
}

void SpriteCache::Trim() {
  // What this frame draws stays, even past the budget: dropping it would rebuild it next frame.
  while (bytes_ > budget_ && !lru_.empty()) {
    auto it = entries_.find(lru_.back());
    if (it->second.lastFrame == frame_) break;
    Drop(it);
  }
}

void SpriteCache::Clear() {
  entries_.clear();
  lru_.clear();
  bytes_ = 0;
}

void SpriteCache::Forget(const Texture* texture) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    auto next = std::next(it);
    if (it->first.texture == texture) Drop(it);
    it = next;
  }
}

}  // namespace engine
