#include "engine/render/sprite_cache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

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

void PrepareSprite(const SpritePlacement& p, uint32_t* out) {
  SpriteSampler sampler(p);
  for (int y = 0; y < p.winH; ++y) sampler.Sample(y, 0, p.winW, out + static_cast<size_t>(y) * p.winW);
}

void SampleRow(const SpritePlacement& p, int y, int xBegin, int xEnd, uint32_t* out) {
  SpriteSampler(p).Sample(y, xBegin, xEnd, out);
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

// a + (b - a) * w / 256 per 16-bit lane, truncated: the same value as (a * (256 - w) + b * w) >> 8,
// which never exceeds 65280, so the lanes' wrapping products and sums still give it exactly.
inline __m128i Lerp8(__m128i a, __m128i b, __m128i w) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(a, 8), _mm_mullo_epi16(_mm_sub_epi16(b, a), w)), 8);
}

// Bilinear samples of four pixels stepping by (du, dv) from (u, v), two pixels to a register, each
// exactly as Mix4 gives it at full coverage. Every pixel's four texels must lie in the picture: the
// texel right of and below each sample is read unclamped.
inline __m128i Bilinear4(const uint32_t* px, size_t stride, uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
                         __m128i tint2, bool tinted) {
  const __m128i zero = _mm_setzero_si128();
  __m128i top[4], bot[4];
  for (int k = 0; k < 4; ++k) {
    const int32_t uk = static_cast<int32_t>(u + static_cast<uint32_t>(k) * du);
    const int32_t vk = static_cast<int32_t>(v + static_cast<uint32_t>(k) * dv);
    const uint32_t* t = px + static_cast<size_t>(vk >> 16) * stride + static_cast<size_t>(uk >> 16);
    top[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t));
    bot[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + stride));
  }
  const __m128i steps = _mm_setr_epi32(0, static_cast<int>(du), static_cast<int>(2 * du), static_cast<int>(3 * du));
  const __m128i vsteps = _mm_setr_epi32(0, static_cast<int>(dv), static_cast<int>(2 * dv), static_cast<int>(3 * dv));
  const __m128i byte = _mm_set1_epi32(255);
  __m128i wx = _mm_and_si128(_mm_srli_epi32(_mm_add_epi32(_mm_set1_epi32(static_cast<int>(u)), steps), 8), byte);
  __m128i wy = _mm_and_si128(_mm_srli_epi32(_mm_add_epi32(_mm_set1_epi32(static_cast<int>(v)), vsteps), 8), byte);
  // Each pixel's weight in the four lanes of its channels.
  wx = _mm_packs_epi32(wx, wx);
  wx = _mm_unpacklo_epi16(wx, wx);
  wy = _mm_packs_epi32(wy, wy);
  wy = _mm_unpacklo_epi16(wy, wy);
  const __m128i wxs[2] = {_mm_unpacklo_epi32(wx, wx), _mm_unpackhi_epi32(wx, wx)};
  const __m128i wys[2] = {_mm_unpacklo_epi32(wy, wy), _mm_unpackhi_epi32(wy, wy)};
  __m128i pairs[2];
  for (int h = 0; h < 2; ++h) {
    // Texel bytes of pixels a, b: a's left, b's left, a's right, b's right.
    __m128i t = _mm_unpacklo_epi32(top[2 * h], top[2 * h + 1]);
    __m128i b = _mm_unpacklo_epi32(bot[2 * h], bot[2 * h + 1]);
    __m128i upper = Lerp8(_mm_unpacklo_epi8(t, zero), _mm_unpackhi_epi8(t, zero), wxs[h]);
    __m128i lower = Lerp8(_mm_unpacklo_epi8(b, zero), _mm_unpackhi_epi8(b, zero), wxs[h]);
    __m128i m = Lerp8(upper, lower, wys[h]);
    pairs[h] = tinted ? _mm_srli_epi16(_mm_mullo_epi16(m, tint2), 8) : m;
  }
  return _mm_packus_epi16(pairs[0], pairs[1]);
}
#endif

inline uint32_t Scale(uint32_t v, const int f[4]) {
  uint32_t out = 0;
  for (int k = 0; k < 4; ++k) out |= ((((v >> (8 * k)) & 255) * static_cast<uint32_t>(f[k])) >> 8) << (8 * k);
  return out;
}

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

// Four source pixels over dst, scaled by alpha first; the same pixels the scalar blend gives.
inline void Compose4(uint32_t* dst, __m128i s, uint8_t alpha) {
  if (alpha != 255) s = Scale4(s, _mm_set1_epi16(alpha));
  // Fully transparent runs are common around turned sprites.
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128())) == 0xFFFF) return;
  // So are fully covered ones inside them (plank and board faces): over those the blend gives the
  // source exactly, so it is stored without reading what is below.
  const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaBits), alphaBits)) == 0xFFFF) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), s);
    return;
  }
  __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), Blend4(d, s));
}
#endif

inline void Compose1(uint32_t* dst, uint32_t s, uint8_t alpha) {
  if (alpha != 255) s = ScalePixel(s, alpha);
  if (s) *dst = BlendPixel(*dst, s);
}

// Where sampled pixels go: stored into a row, or composed over the frame.
struct StoreSink {
  uint32_t* row;
  void One(int i, uint32_t s) const { row[i] = s; }
#if defined(__SSE2__)
  void Four(int i, __m128i s) const { _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), s); }
#endif
};

struct ComposeSink {
  uint32_t* dst;
  uint8_t alpha;
  void One(int i, uint32_t s) const { Compose1(dst + i, s, alpha); }
#if defined(__SSE2__)
  void Four(int i, __m128i s) const { Compose4(dst + i, s, alpha); }
#endif
};

}  // namespace

SpriteSampler::SpriteSampler(const SpritePlacement& p) : winY_(p.winY), winW_(p.winW) {
  valid_ = p.texture && p.winW > 0 && p.winH > 0 && p.dstW > 0 && p.dstH > 0 && p.srcW > 0 && p.srcH > 0;
  if (!valid_) return;
  const Texture& tex = *p.texture;
  px_ = tex.PremultipliedArgb().data();
  stride_ = tex.Width();
  TurnedBox(p.dstW, p.dstH, p.angleStep, boxW_, boxH_);
  CosSin(p.angleStep, c_, s_);
  nearest_ = tex.Filter() == FilterMode::Nearest;
  halfW_ = p.dstW * 0.5f, halfH_ = p.dstH * 0.5f;
  ku_ = p.srcW / static_cast<float>(p.dstW), kv_ = p.srcH / static_cast<float>(p.dstH);
  sx0_ = p.srcX, sy0_ = p.srcY, sx1_ = p.srcX + p.srcW - 1, sy1_ = p.srcY + p.srcH - 1;
  // Tint factors in 0..256 for B, G, R (alpha is scaled by coverage only).
  auto k256 = [](uint8_t v) { return v + (v >> 7); };
  tint_[0] = k256(p.tint.b), tint_[1] = k256(p.tint.g), tint_[2] = k256(p.tint.r);
  qx0_ = p.winX + 0.5f - boxW_ * 0.5f;
  flipX_ = p.flipX ? -1.0f : 1.0f, flipY_ = p.flipY ? -1.0f : 1.0f;
  dtx_ = c_ * flipX_ * ku_, dty_ = -s_ * flipY_ * kv_;
  du_ = Fixed(dtx_), dv_ = Fixed(dty_);
}

int32_t SpriteSampler::Fixed(float v) { return static_cast<int32_t>(std::lround(v * 65536.0f)); }

void SpriteSampler::Sample(int y, int xBegin, int xEnd, uint32_t* out) const {
  std::fill(out, out + std::max(0, xEnd - xBegin), 0u);
  Walk(y, xBegin, xEnd, true, StoreSink{out});
}

void SpriteSampler::SamplePlain(int y, int xBegin, int xEnd, uint32_t* out) const {
  std::fill(out, out + std::max(0, xEnd - xBegin), 0u);
  Walk(y, xBegin, xEnd, false, StoreSink{out});
}

void SpriteSampler::Compose(int y, int xBegin, int xEnd, uint8_t alpha, uint32_t* dst) const {
  if (alpha == 0) return;
  Walk(y, xBegin, xEnd, true, ComposeSink{dst, alpha});
}

template <class Sink>
void SpriteSampler::Walk(int y, int xBegin, int xEnd, bool fastRuns, const Sink& sink) const {
  if (!valid_) return;
  const float qy = winY_ + y + 0.5f - boxH_ * 0.5f;
  const float c = c_, s = s_, halfW = halfW_, halfH = halfH_;
  // Screen y points down, so this undoes a clockwise turn: lx = c*qx + s*qy, ly = -s*qx + c*qy.
  const float lx0 = c * qx0_ + s * qy, ly0 = -s * qx0_ + c * qy;
  // The covered run of the whole row: a part of the row steps from where the whole row starts, so it
  // samples exactly the pixels the prepared picture holds.
  float first = 0, last = static_cast<float>(std::max(xEnd, winW_));
  Within(lx0, c, -halfW - 0.5f, halfW + 0.5f, first, last);
  Within(ly0, -s, -halfH - 0.5f, halfH + 0.5f, first, last);
  const int rowStart = std::max(0, static_cast<int>(std::floor(first)));
  const int xa = std::max(xBegin, rowStart), xb = std::min(xEnd, static_cast<int>(std::ceil(last)));
  if (xa >= xb) return;
  // Texel coordinates move by a fixed step per pixel: 16.16 fixed point, stepped, with no floor calls.
  const float tx0 = sx0_ + (lx0 * flipX_ + halfW) * ku_ - 0.5f, ty0 = sy0_ + (ly0 * flipY_ + halfH) * kv_ - 0.5f;
  // Unsigned steps wrap as the whole row's per-pixel additions do.
  const uint32_t du = static_cast<uint32_t>(du_), dv = static_cast<uint32_t>(dv_);
  const uint32_t skip = static_cast<uint32_t>(xa - rowStart);
  const uint32_t ua = static_cast<uint32_t>(Fixed(tx0 + dtx_ * rowStart)) + skip * du;
  const uint32_t va = static_cast<uint32_t>(Fixed(ty0 + dty_ * rowStart)) + skip * dv;
  const int* tint = tint_;
  const uint32_t* px = px_;
  const size_t stride = static_cast<size_t>(stride_);
  const int sx0 = sx0_, sy0 = sy0_, sx1 = sx1_, sy1 = sy1_;
#if defined(__SSE2__)
  const __m128i tint16 = _mm_setr_epi16(static_cast<short>(tint[0]), static_cast<short>(tint[1]),
                                        static_cast<short>(tint[2]), 256, 0, 0, 0, 0);
#endif
  // Pixel by pixel with edge smoothing and clamped texels: right anywhere in the row.
  auto plain = [&](int from, int to) {
    uint32_t steps = static_cast<uint32_t>(from - xa);
    int32_t u = static_cast<int32_t>(ua + steps * du), v = static_cast<int32_t>(va + steps * dv);
    for (int x = from; x < to; ++x, u = static_cast<int32_t>(static_cast<uint32_t>(u) + du),
             v = static_cast<int32_t>(static_cast<uint32_t>(v) + dv)) {
      float lx = lx0 + c * x, ly = ly0 - s * x;
      float ex = halfW - std::fabs(lx), ey = halfH - std::fabs(ly);
      if (ex <= -0.5f || ey <= -0.5f) continue;
      int coverage = ex >= 0.5f && ey >= 0.5f
                         ? 256
                         : static_cast<int>(std::min(1.0f, ex + 0.5f) * std::min(1.0f, ey + 0.5f) * 256.0f + 0.5f);
      if (coverage <= 0) continue;
      uint32_t out;
      if (nearest_) {
        const int f[4] = {tint[0] * coverage >> 8, tint[1] * coverage >> 8, tint[2] * coverage >> 8, coverage};
        // Nearest takes the texel the pixel centre falls in: undo the half texel of the bilinear grid.
        int ix = std::clamp((u + 32768) >> 16, sx0, sx1), iy = std::clamp((v + 32768) >> 16, sy0, sy1);
        out = Scale(px[static_cast<size_t>(iy) * stride + ix], f);
      } else {
        int ix = u >> 16, iy = v >> 16;
        int wx = (u >> 8) & 255, wy = (v >> 8) & 255;
        int ix0 = std::clamp(ix, sx0, sx1), ix1 = std::clamp(ix + 1, sx0, sx1);
        const uint32_t* r0 = px + static_cast<size_t>(std::clamp(iy, sy0, sy1)) * stride;
        const uint32_t* r1 = px + static_cast<size_t>(std::clamp(iy + 1, sy0, sy1)) * stride;
#if defined(__SSE2__)
        __m128i f = coverage == 256
                        ? tint16
                        : _mm_srli_epi16(_mm_mullo_epi16(tint16, _mm_set1_epi16(static_cast<short>(coverage))), 8);
        out = Mix4(r0[ix0], r0[ix1], r1[ix0], r1[ix1], wx, wy, f);
#else
        const int f[4] = {tint[0] * coverage >> 8, tint[1] * coverage >> 8, tint[2] * coverage >> 8, coverage};
        out = 0;
        for (int k = 0; k < 4; ++k) {
          auto ch = [k](uint32_t q) { return static_cast<int>((q >> (8 * k)) & 255); };
          int top = (ch(r0[ix0]) * (256 - wx) + ch(r0[ix1]) * wx) >> 8;
          int bot = (ch(r1[ix0]) * (256 - wx) + ch(r1[ix1]) * wx) >> 8;
          int m = (top * (256 - wy) + bot * wy) >> 8;
          out |= static_cast<uint32_t>((m * f[k]) >> 8) << (8 * k);
        }
#endif
      }
      sink.One(x - xBegin, out);
    }
  };
#if defined(__SSE2__)
  if (fastRuns && !nearest_) {
    // The inner run: pixels fully covered whose four texels are all inside the source region, where
    // the plain loop's edge maths and clamps change nothing. Both conditions hold on one run of the row
    // (each is monotonic along it), so once its two ends pass, every pixel between them does.
    auto inner = [&](int x) {
      float lx = lx0 + c * x, ly = ly0 - s * x;
      float ex = halfW - std::fabs(lx), ey = halfH - std::fabs(ly);
      if (!(ex >= 0.5f && ey >= 0.5f)) return false;
      uint32_t steps = static_cast<uint32_t>(x - xa);
      int ix = static_cast<int32_t>(ua + steps * du) >> 16, iy = static_cast<int32_t>(va + steps * dv) >> 16;
      return ix >= sx0 && ix < sx1 && iy >= sy0 && iy < sy1;
    };
    // The fixed-point steps must not wrap within the row, or the texel columns would not be monotonic.
    const int64_t reach = static_cast<int64_t>(xb - xa) * std::max(std::abs(int64_t{du_}), std::abs(int64_t{dv_}));
    const int64_t start = std::max(std::abs(int64_t{static_cast<int32_t>(ua)}), std::abs(int64_t{static_cast<int32_t>(va)}));
    float innerFirst = static_cast<float>(xa), innerLast = static_cast<float>(xb);
    if (halfW > 1.0f && halfH > 1.0f && start + reach < (int64_t{1} << 31)) {
      Within(lx0, c, -halfW + 0.5f, halfW - 0.5f, innerFirst, innerLast);
      Within(ly0, -s, -halfH + 0.5f, halfH - 0.5f, innerFirst, innerLast);
      // Kept within the row before turning into whole pixels.
      int fa = static_cast<int>(std::ceil(std::min(innerFirst, static_cast<float>(xb))));
      int fb = static_cast<int>(std::floor(std::max(innerLast, static_cast<float>(xa)))) + 1;
      fa = std::max(fa, xa), fb = std::min(fb, xb);
      while (fa < fb && !inner(fa)) ++fa;
      while (fb > fa && !inner(fb - 1)) --fb;
      if (fb - fa >= 4) {
        const bool tinted = tint[0] != 256 || tint[1] != 256 || tint[2] != 256;
        const __m128i tint2 = _mm_unpacklo_epi64(tint16, tint16);
        plain(xa, fa);
        int x = fa;
        uint32_t steps = static_cast<uint32_t>(fa - xa);
        uint32_t u = ua + steps * du, v = va + steps * dv;
        for (; x + 4 <= fb; x += 4, u += 4 * du, v += 4 * dv)
          sink.Four(x - xBegin, Bilinear4(px, stride, u, v, du, dv, tint2, tinted));
        plain(x, xb);
        return;
      }
    }
  }
#endif
  plain(xa, xb);
}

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
    for (; x + 4 <= width; x += 4) Compose4(dst + x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x)), alpha);
#endif
    for (; x < width; ++x) Compose1(dst + x, src[x], alpha);
  }
}

bool FindRowSpans(const uint32_t* pixels, int width, int height, uint32_t* spans) {
  bool opaque = true;
  for (int y = 0; y < height; ++y, pixels += width, spans += PreparedPicture::kRowSpanWords) {
    int first = width, last = 0, runFirst = 0, runLast = 0;
    for (int x = 0; x < width;) {
      if ((pixels[x] >> 24) != 255) {
        if (pixels[x]) first = std::min(first, x), last = x + 1;
        ++x;
        continue;
      }
      int end = x + 1;
      while (end < width && (pixels[end] >> 24) == 255) ++end;
      first = std::min(first, x), last = end;
      if (end - x > runLast - runFirst) runFirst = x, runLast = end;
      x = end;
    }
    if (first >= last) first = last = 0;
    opaque = opaque && runFirst == 0 && runLast == width;
    spans[0] = static_cast<uint32_t>(first), spans[1] = static_cast<uint32_t>(last);
    spans[2] = static_cast<uint32_t>(runFirst), spans[3] = static_cast<uint32_t>(runLast);
  }
  return opaque;
}

int64_t BlendPicture(uint32_t* dst, int dstStride, const PreparedPicture& pic, int fromX, int fromY, int width,
                     int height, uint8_t alpha, const int* skip, int skipShift) {
  const uint32_t* src = pic.pixels + static_cast<size_t>(fromY) * pic.width + fromX;
  if (!pic.rowSpans || (pic.opaque && !skip)) {
    BlendRows(dst, dstStride, src, pic.width, width, height, alpha, pic.opaque);
    return 0;
  }
  if (width <= 0 || height <= 0 || alpha == 0) return 0;
  const uint32_t* spans = pic.rowSpans + static_cast<size_t>(fromY) * PreparedPicture::kRowSpanWords;
  const int toX = fromX + width;
  int64_t skipped = 0;
  for (int y = 0; y < height; ++y, dst += dstStride, src += pic.width, spans += PreparedPicture::kRowSpanWords) {
    // Picture columns, clipped to the part drawn.
    const int first = std::max(fromX, static_cast<int>(spans[0])), last = std::min(toX, static_cast<int>(spans[1]));
    if (first >= last) continue;
    auto part = [&](int from, int to) {
      int runFirst = std::max(from, static_cast<int>(spans[2])), runLast = std::min(to, static_cast<int>(spans[3]));
      if (alpha != 255 || runFirst >= runLast) runFirst = runLast = to;
      BlendRows(dst + (from - fromX), 0, src + (from - fromX), 0, runFirst - from, 1, alpha, false);
      if (runLast > runFirst)
        std::memcpy(dst + (runFirst - fromX), src + (runFirst - fromX), static_cast<size_t>(runLast - runFirst) * 4);
      BlendRows(dst + (runLast - fromX), 0, src + (runLast - fromX), 0, to - runLast, 1, alpha, false);
    };
    const int hideFirst = skip ? std::max(first, skip[2 * y] + skipShift) : last;
    const int hideLast = skip ? std::min(last, skip[2 * y + 1] + skipShift) : last;
    if (hideFirst >= hideLast) {
      part(first, last);
      continue;
    }
    skipped += hideLast - hideFirst;
    if (hideFirst > first) part(first, hideFirst);
    if (last > hideLast) part(hideLast, last);
  }
  return skipped;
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

size_t SpriteCache::Hash(const SpritePlacement& p) {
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
  return static_cast<size_t>(h ^ (h >> 31));
}

size_t SpriteCache::BlockWords(size_t budgetBytes) {
  // The budget counts pixels; their row spans take a sixteenth more for rows of 64 pixels or more.
  return std::max<size_t>(1, budgetBytes / 4 + budgetBytes / 64);
}

SpriteCache::SpriteCache(size_t budgetBytes)
    : budget_(budgetBytes),
      slots_(kSlots),
      table_(kTableSize, -1),
      // Not value-initialised: untouched pages of the block cost no memory.
      block_(new uint32_t[BlockWords(budgetBytes)]),
      blockWords_(BlockWords(budgetBytes)) {
  free_.reserve(kSlots);
  for (int i = static_cast<int>(kSlots) - 1; i >= 0; --i) free_.push_back(i);
  // At most one free room more than there are pictures.
  rooms_.reserve(kSlots + 2);
  rooms_.push_back({0, blockWords_});
}

size_t SpriteCache::TakeRoom(size_t words) {
  for (size_t i = 0; i < rooms_.size(); ++i) {
    Room& r = rooms_[i];
    if (r.words < words) continue;
    size_t offset = r.offset;
    r.offset += words;
    r.words -= words;
    if (r.words == 0) rooms_.erase(rooms_.begin() + static_cast<std::ptrdiff_t>(i));
    return offset;
  }
  return kNoRoom;
}

void SpriteCache::GiveRoom(size_t offset, size_t words) {
  auto it = std::lower_bound(rooms_.begin(), rooms_.end(), offset,
                             [](const Room& r, size_t o) { return r.offset < o; });
  bool joinsPrev = it != rooms_.begin() && std::prev(it)->offset + std::prev(it)->words == offset;
  bool joinsNext = it != rooms_.end() && offset + words == it->offset;
  Room merged{offset, words};
  if (joinsPrev && joinsNext) {
    std::prev(it)->words += words + it->words;
    merged = *std::prev(it);
    rooms_.erase(it);
  } else if (joinsPrev) {
    std::prev(it)->words += words;
    merged = *std::prev(it);
  } else if (joinsNext) {
    it->offset = offset;
    it->words += words;
    merged = *it;
  } else {
    rooms_.insert(it, {offset, words});
  }
  DiscardPages(merged.offset, merged.words);
}

void SpriteCache::DiscardPages(size_t offset, size_t words) {
  // The system maps the block's pages on first touch and would keep the pages of every picture that has
  // gone; a free stretch of many pages is handed back (it reads as zeros when touched again).
  constexpr uintptr_t kPage = 4096;
  constexpr size_t kMinPages = 16;
  const auto begin = reinterpret_cast<uintptr_t>(block_.get() + offset);
  const auto end = reinterpret_cast<uintptr_t>(block_.get() + offset + words);
  const uintptr_t first = (begin + kPage - 1) & ~(kPage - 1), last = end & ~(kPage - 1);
  if (last > first && (last - first) / kPage >= kMinPages)
    madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

int SpriteCache::Find(const SpritePlacement& p, size_t hash) const {
  for (size_t i = hash & (kTableSize - 1);; i = (i + 1) & (kTableSize - 1)) {
    int s = table_[i];
    if (s < 0) return -1;
    if (slots_[s].hash == hash && slots_[s].key == p) return s;
  }
}

void SpriteCache::TableInsert(int slot) {
  size_t i = slots_[slot].hash & (kTableSize - 1);
  while (table_[i] >= 0) i = (i + 1) & (kTableSize - 1);
  table_[i] = slot;
}

void SpriteCache::TableErase(int slot) {
  const size_t mask = kTableSize - 1;
  size_t i = slots_[slot].hash & mask;
  while (table_[i] != slot) i = (i + 1) & mask;
  // Backward shift: later entries of the probe run move up so that lookups never stop early.
  for (size_t j = (i + 1) & mask;; j = (j + 1) & mask) {
    int s = table_[j];
    if (s < 0) break;
    size_t home = slots_[s].hash & mask;
    if (((j - home) & mask) >= ((j - i) & mask)) {
      table_[i] = s;
      i = j;
    }
  }
  table_[i] = -1;
}

void SpriteCache::Unlink(int slot) {
  Slot& e = slots_[slot];
  (e.prev >= 0 ? slots_[e.prev].next : head_) = e.next;
  (e.next >= 0 ? slots_[e.next].prev : tail_) = e.prev;
  e.prev = e.next = -1;
}

void SpriteCache::PushFront(int slot) {
  Slot& e = slots_[slot];
  e.prev = -1;
  e.next = head_;
  if (head_ >= 0) slots_[head_].prev = slot;
  head_ = slot;
  if (tail_ < 0) tail_ = slot;
}

int SpriteCache::Build(const SpritePlacement& p, size_t hash, bool overflow) {
  if (free_.empty()) Drop(tail_);
  // Whole cache lines, so that rooms left behind fit the next picture of a similar size.
  // The row spans follow the pixels.
  const size_t need = static_cast<size_t>(p.winW) * p.winH;
  const size_t whole = need + static_cast<size_t>(p.winH) * PreparedPicture::kRowSpanWords;
  const size_t words = (std::max<size_t>(whole, 1) + 15) / 16 * 16;
  size_t offset = TakeRoom(words);
  // Make room from the pictures drawn longest ago, never from this frame's.
  while (offset == kNoRoom && tail_ >= 0 && slots_[tail_].lastFrame != frame_) {
    Drop(tail_);
    offset = TakeRoom(words);
  }
  if (offset == kNoRoom && !overflow) return -1;
  ++builds_;
  builtPixels_ += need;
  int slot = free_.back();
  free_.pop_back();
  Slot& e = slots_[slot];
  e.key = p;
  e.hash = hash;
  uint32_t* px;
  if (offset != kNoRoom) {
    e.offset = offset;
    e.words = words;
    px = block_.get() + offset;
  } else {
    e.words = 0;
    e.overflow.resize(whole);
    px = e.overflow.data();
  }
  PrepareSprite(p, px);
  e.picture.pixels = px;
  e.picture.width = p.winW;
  e.picture.height = p.winH;
  e.picture.rowSpans = px + need;
  e.picture.opaque = FindRowSpans(px, p.winW, p.winH, px + need);
  e.lastFrame = frame_;
  e.live = true;
  ++live_;
  bytes_ += need * 4;
  TableInsert(slot);
  PushFront(slot);
  Trim();
  return slot;
}

const PreparedPicture* SpriteCache::Touch(const SpritePlacement& p) {
  int found = Find(p, Hash(p));
  if (found < 0) return nullptr;
  Slot& e = slots_[found];
  e.lastFrame = frame_;
  if (head_ != found) {
    Unlink(found);
    PushFront(found);
  }
  return &e.picture;
}

const PreparedPicture& SpriteCache::Get(const SpritePlacement& p) {
  if (const PreparedPicture* kept = Touch(p)) return *kept;
  ++misses_;
  return slots_[Build(p, Hash(p), true)].picture;
}

const PreparedPicture* SpriteCache::GetSteady(const SpritePlacement& p) {
  size_t h = Hash(p);
  if (Find(p, h) >= 0) return &Get(p);
  ++misses_;
  // Placements asked for on the same frames must not keep resetting each other's count (they would
  // never be kept), so a placement may sit in any of a run of slots from its own.
  const size_t home = h & (kSeenSlots - 1);
  auto at = [&](size_t i) -> Seen& { return seen_[(home + i) & (kSeenSlots - 1)]; };
  Seen* seen = nullptr;
  for (size_t i = 0; i < kSeenProbe && !seen; ++i)
    if (at(i).hash == h && at(i).frames > 0) seen = &at(i);
  if (seen && seen->frame == frame_) return nullptr;
  // A sprite moving by fractions of a pixel flips between two sizes a pixel apart: each still counts
  // as steady when it comes back after some frames away.
  if (seen && seen->frame + kSteadyGap >= frame_) {
    seen->frame = frame_;
    if (++seen->frames < kSteadyFrames) return nullptr;
    int slot = Build(p, h, false);
    return slot >= 0 ? &slots_[slot].picture : nullptr;
  }
  if (!seen) {
    // The slot asked for longest ago makes room.
    seen = &at(0);
    for (size_t i = 1; i < kSeenProbe; ++i)
      if (at(i).frame < seen->frame) seen = &at(i);
  }
  *seen = {h, frame_, 1};
  return nullptr;
}

void SpriteCache::BeginFrame() {
  ++frame_;
  while (tail_ >= 0 && slots_[tail_].lastFrame + kIdleFrames < frame_) Drop(tail_);
  Trim();
}

void SpriteCache::Drop(int slot) {
  Slot& e = slots_[slot];
  if (!e.live) return;
  TableErase(slot);
  Unlink(slot);
  e.live = false;
  --live_;
  bytes_ -= e.picture.Size() * 4;
  e.key = {};
  e.picture = {};
  if (e.words > 0) GiveRoom(e.offset, e.words);
  e.words = 0;
  std::vector<uint32_t>().swap(e.overflow);
  free_.push_back(slot);
}

void SpriteCache::Trim() {
  // What this frame draws stays, even past the budget: dropping it would rebuild it next frame.
  while (bytes_ > budget_ && tail_ >= 0 && slots_[tail_].lastFrame != frame_) Drop(tail_);
}

void SpriteCache::Clear() {
  while (tail_ >= 0) Drop(tail_);
}

void SpriteCache::Forget(const Texture* texture) {
  for (int s = head_; s >= 0;) {
    int next = slots_[s].next;
    if (slots_[s].key.texture == texture) Drop(s);
    s = next;
  }
}

}  // namespace engine
