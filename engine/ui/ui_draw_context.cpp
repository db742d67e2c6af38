/*
 * Turns drawing calls made in a UI element's local frame into calls on the render device in screen
 * pixels. Points go through the whole transform, while sizes and angles come from its transformed
 * axes. The inherited alpha is multiplied in last, and nothing is drawn without a device.
 */
#include "engine/ui/ui_draw_context.h"

#include <cmath>

namespace engine {

bool UiDrawContext::AxisAligned() const {
  // The local frame has y up and the screen y down, so an unmirrored frame has a positive a and a
  // negative d.
  return std::fabs(toScreen.b) < 1e-5f && std::fabs(toScreen.c) < 1e-5f && toScreen.a > 0 && toScreen.d < 0;
}

void UiDrawContext::DrawTexture(const Texture& texture, const Rect& src, const Rect& local, Color tint, bool flipX,
                                bool flipY) const {
  if (!device || local.width == 0 || local.height == 0) return;
  tint.a *= alpha;
  if (tint.a <= 0) return;
  Vec2 centre = toScreen.Apply(local.Center());
  Vec2 xAxis = toScreen.ApplyVector({1, 0});
  Vec2 yAxis = toScreen.ApplyVector({0, 1});
  // The axis lengths are the scale: at 2 pixels per unit, a 50 by 20 rectangle becomes 100 by 40
  // pixels.
  Vec2 size{local.width * xAxis.Length(), local.height * yAxis.Length()};
  float angle = std::atan2(xAxis.y, xAxis.x) * kRad2Deg;
  // Screen y points down, so an unmirrored frame has a negative determinant.
  if (toScreen.Determinant() > 0) flipY = !flipY;
  device->DrawTexture(texture, src, centre, size, angle, flipX, flipY, tint);
}

void UiDrawContext::FillRect(const Rect& local, Color color) const {
  if (!device) return;
  color.a *= alpha;
  if (color.a <= 0) return;
  Vec2 centre = toScreen.Apply(local.Center());
  Vec2 xAxis = toScreen.ApplyVector({1, 0});
  Vec2 yAxis = toScreen.ApplyVector({0, 1});
  float angle = std::atan2(xAxis.y, xAxis.x) * kRad2Deg;
  device->FillRect(color, centre, {local.width * xAxis.Length(), local.height * yAxis.Length()}, angle);
}

void UiDrawContext::DrawGeometry(const Texture* texture, std::vector<Vertex> vertices,
                                 const std::vector<int>& indices) const {
  if (!device) return;
  // The vertices were passed by value, so converting them in place leaves the caller's array as it
  // was.
  for (auto& v : vertices) {
    v.position = toScreen.Apply(v.position);
    v.color.a *= alpha;
  }
  device->DrawGeometry(texture, vertices, indices);
}

}  // namespace engine
