/*
 * Recolours vertices by their height between the lowest and the highest, blending in two stretches
 * that meet at center.
 */
#include "framework/ui_animation/ui_custom_gradient.h"

#include <algorithm>

namespace {
// The fraction is cut off: 0 to 255 at 0.5 gives 127.
uint8_t Lerp(uint8_t a, uint8_t b, float t) { return static_cast<uint8_t>(a + (b - a) * t); }
engine::Color32 Lerp(engine::Color32 a, engine::Color32 b, float t) {
  t = engine::mathf::Clamp01(t);
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
}  // namespace

engine::Color32 UICustomGradient::CenterColor(float t) const {
  if (center == 0) return bottomColor;
  // Also keeps 1 - center below from being zero. A center of 0 or 1 gives one flat colour.
  if (center == 1) return topColor;
  engine::Color32 mid = Lerp(bottomColor, topColor, 0.5f);
  if (t < center) return Lerp(bottomColor, mid, t / center);
  return Lerp(mid, topColor, (t - center) / (1 - center));
}

void UICustomGradient::ModifyMesh(std::vector<UIVertex>& vertices) const {
  if (!IsActiveAndEnabled() || vertices.empty()) return;
  auto [lo, hi] = std::minmax_element(vertices.begin(), vertices.end(),
                                      [](const UIVertex& a, const UIVertex& b) { return a.position.y < b.position.y; });
  float low = lo->position.y, high = hi->position.y;
  for (UIVertex& v : vertices) {
    // A mesh without height counts as all lowest, which avoids dividing by zero.
    float t = high > low ? (v.position.y - low) / (high - low) : 0;
    v.color = CenterColor(t);
  }
}
