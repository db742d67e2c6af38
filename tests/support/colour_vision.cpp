/*
 * Simulates colour-vision deficiencies on pictures and measures how far two pictures differ in CIE
 * Lab. Simulation decodes sRGB to linear light, applies a 3x3 matrix and encodes again; comparison
 * goes from linear light on to Lab. Pixels are four bytes each with alpha last, and the inputs are
 * left unchanged because the work is done on copies.
 */
#include "tests/support/colour_vision.h"

#include <cmath>

namespace colour_vision {
namespace {

float ToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float ToSrgb(float c) {
  // The matrices can push a channel outside 0 to 1, which would not fit a byte. Pure green under
  // protanopia gives red 1.052583, clamped to 1 and stored as 255.
  c = std::fmin(std::fmax(c, 0.0f), 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

// Each row sums to about 1, so greys come through unchanged.
const float kProtanopia[3][3] = {
    {0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f}, {-0.003882f, -0.048116f, 1.051998f}};
const float kDeuteranopia[3][3] = {
    {0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f}, {-0.011820f, 0.042940f, 0.968881f}};

struct Lab {
  float l, a, b;
};

Lab ToLab(float r, float g, float b) {
  r = ToLinear(r);
  g = ToLinear(g);
  b = ToLinear(b);
  // Dividing by the white point makes x, y and z about 1 for white, which gives l = 100 and a and
  // b near 0.
  float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
  float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
  float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
  auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

}  // namespace

const char* Name(Deficiency d) { return d == Deficiency::Protanopia ? "protanopia" : "deuteranopia"; }

engine::TexturePtr Simulate(const engine::Texture& picture, Deficiency d) {
  const auto& m = d == Deficiency::Protanopia ? kProtanopia : kDeuteranopia;
  std::vector<uint8_t> px = picture.Pixels();
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    // All three channels are read before one is written, since each output mixes all of them.
    float c[3] = {ToLinear(px[i] / 255.0f), ToLinear(px[i + 1] / 255.0f), ToLinear(px[i + 2] / 255.0f)};
    for (int k = 0; k < 3; ++k) {
      float v = m[k][0] * c[0] + m[k][1] * c[1] + m[k][2] * c[2];
      px[i + k] = static_cast<uint8_t>(std::lround(ToSrgb(v) * 255));
    }
  }
  return engine::Texture::FromPixels(picture.Width(), picture.Height(), std::move(px));
}

engine::TexturePtr LayerTile(const PlanksSkinData& skin, int layer) {
  engine::SpritePtr sprite = skin.GetPlankSprite(ePlankSpriteType::PlankSquareBig, layer);
  const engine::Texture& t = *sprite->texture();
  std::vector<uint8_t> px = t.Pixels();
  engine::Color tint = skin.LayerColor(layer);
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    // The cast truncates: 255 at a tint of 0.5 is 127.5 and becomes 127.
    px[i] = static_cast<uint8_t>(px[i] * tint.r);
    px[i + 1] = static_cast<uint8_t>(px[i + 1] * tint.g);
    px[i + 2] = static_cast<uint8_t>(px[i + 2] * tint.b);
  }
  return engine::Texture::FromPixels(t.Width(), t.Height(), std::move(px));
}

Separation Compare(const engine::Texture& a, const engine::Texture& b) {
  Separation s;
  // Pictures of different sizes keep both distances at 0, so they count as not distinguishable.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return s;
  const auto& pa = a.Pixels();
  const auto& pb = b.Pixels();
  std::vector<Lab> la, lb;
  Lab ma{0, 0, 0}, mb{0, 0, 0};
  for (size_t i = 0; i + 3 < pa.size(); i += 4) {
    // Only pixels nearly opaque in both pictures count, which keeps la and lb paired index by
    // index.
    if (pa[i + 3] < 250 || pb[i + 3] < 250) continue;
    la.push_back(ToLab(pa[i] / 255.0f, pa[i + 1] / 255.0f, pa[i + 2] / 255.0f));
    lb.push_back(ToLab(pb[i] / 255.0f, pb[i + 1] / 255.0f, pb[i + 2] / 255.0f));
    ma = {ma.l + la.back().l, ma.a + la.back().a, ma.b + la.back().b};
    mb = {mb.l + lb.back().l, mb.a + lb.back().a, mb.b + lb.back().b};
  }
  if (la.empty()) return s;
  float n = static_cast<float>(la.size());
  ma = {ma.l / n, ma.a / n, ma.b / n};
  mb = {mb.l / n, mb.a / n, mb.b / n};
  s.colourDistance = std::sqrt((ma.l - mb.l) * (ma.l - mb.l) + (ma.a - mb.a) * (ma.a - mb.a) + (ma.b - mb.b) * (ma.b - mb.b));
  float pattern = 0;
  // Subtracting each mean removes a uniform brightness shift. Lightness 40 and 60 against 50 and
  // 50 gives (10 + 10) / 2 = 10, though the means are equal.
  for (size_t i = 0; i < la.size(); ++i) pattern += std::fabs((la[i].l - ma.l) - (lb[i].l - mb.l));
  s.patternDistance = pattern / n;
  return s;
}

}  // namespace colour_vision
