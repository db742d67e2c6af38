/*
 * Turns placements in world units into device calls in screen pixels. The camera position, scale
 * and half the output size are fixed at construction, and WorldToScreen applies them to every
 * point, flipping y because it goes up in the world and down on the screen. DrawSprite works out a
 * size and hands over to DrawSpriteSized, which passes plain sprites to DrawTexture and cuts
 * bordered ones into at most nine pieces that go to the device directly. Without a device nothing
 * is drawn.
 */
#include "engine/render/draw_context.h"

#include <cmath>

#include "engine/render/render_device.h"

namespace engine {

DrawContext::DrawContext(RenderDevice* device, Vec2 cameraPosition, float orthographicSize, int screenWidth,
                         int screenHeight)
    : device_(device),
      camera_(cameraPosition),
      ppu_(screenHeight / (2.0f * orthographicSize)),
      halfW_(screenWidth * 0.5f),
      halfH_(screenHeight * 0.5f) {
  // The orthographic size is half the visible height, so 1080 pixels at size 5 give 108 pixels per
  // unit. It must not be zero, as the scale divides by it.
  float w = screenWidth / ppu_, h = screenHeight / ppu_;
  view_ = {camera_.x - w * 0.5f, camera_.y - h * 0.5f, w, h};
}

Vec2 DrawContext::WorldToScreen(Vec2 world) const {
  return {halfW_ + (world.x - camera_.x) * ppu_, halfH_ - (world.y - camera_.y) * ppu_};
}

void DrawContext::DrawTexture(const Texture& texture, const Rect& src, Vec3 position, float rotationDegrees,
                              Vec2 size, Vec2 pivot, Color color, bool flipX, bool flipY) {
  if (!device_) return;
  // Centre of the rectangle relative to the pivot, turned with the rectangle.
  Vec2 offset{(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y};
  // Mirroring turns the picture over around its pivot.
  if (flipX) offset.x = -offset.x;
  if (flipY) offset.y = -offset.y;
  // Mirroring comes before turning, so it follows the picture's own axes. With pivot (0, 0) and
  // size (2, 1), flipX moves the centre from (1, 0.5) to (-1, 0.5).
  Vec2 centre = position.xy() + offset.Rotated(rotationDegrees);
  Vec2 screen = WorldToScreen(centre);
  device_->DrawTexture(texture, src, screen, {size.x * ppu_, size.y * ppu_}, -rotationDegrees, flipX, flipY, color);
}

void DrawContext::DrawSprite(const Sprite& sprite, Vec3 position, float rotationDegrees, Vec2 scale, Color color,
                             bool flipX, bool flipY) {
  Vec2 ws = sprite.WorldSize();
  DrawSpriteSized(sprite, position, rotationDegrees, {ws.x * scale.x, ws.y * scale.y}, color, flipX, flipY);
}

void DrawContext::DrawSpriteSized(const Sprite& sprite, Vec3 position, float rotationDegrees, Vec2 size,
                                  Color color, bool flipX, bool flipY) {
  if (!device_ || !sprite.texture()) return;
  const Texture& tex = *sprite.texture();
  const Rect& r = sprite.rect();
  Vec2 pivot = sprite.pivot();
  if (!sprite.IsSliced()) {
    DrawTexture(tex, r, position, rotationDegrees, size, pivot, color, flipX, flipY);
    return;
  }
  // 9-slice: corners keep their world size (pixels / ppu), edges and centre stretch.
  const SpriteBorder& b = sprite.border();
  float ppu = sprite.pixelsPerUnit();
  // Slicing works on lengths, so the signs are kept apart and joined with the flips below.
  float sx = size.x < 0 ? -1.0f : 1.0f, sy = size.y < 0 ? -1.0f : 1.0f;
  Vec2 abs{std::fabs(size.x), std::fabs(size.y)};
  float bl = b.left / ppu, br = b.right / ppu, bb = b.bottom / ppu, bt = b.top / ppu;
  // Borders shrink together when the size is smaller than both borders.
  float kx = bl + br > abs.x && bl + br > 0 ? abs.x / (bl + br) : 1.0f;
  float ky = bb + bt > abs.y && bb + bt > 0 ? abs.y / (bb + bt) : 1.0f;
  // Borders of 2 and 1 units in a length of 1.5 get a factor of 0.5 and become 1 and 0.5, leaving
  // no middle.
  bl *= kx;
  br *= kx;
  bb *= ky;
  bt *= ky;
  float xs[4] = {0, bl, abs.x - br, abs.x};
  float ys[4] = {0, bb, abs.y - bt, abs.y};  // from the bottom
  // Source edges keep the full border widths even when the drawn borders shrink, so corners are
  // squeezed, not cropped.
  float us[4] = {r.x, r.x + b.left, r.xMax() - b.right, r.xMax()};
  float vs[4] = {r.yMax(), r.yMax() - b.bottom, r.y + b.top, r.y};  // texture rows go down
  // A flip and a negative size cancel each other out.
  bool mx = flipX != (sx < 0), my = flipY != (sy < 0);
  Vec2 origin{-pivot.x * abs.x, -pivot.y * abs.y};  // bottom-left corner relative to the pivot
  if (std::fabs(rotationDegrees) < 1e-4f && !mx && !my) {
    // Unturned: piece edges on whole screen pixels, so no hairline gaps open between them.
    Vec2 base = position.xy() + origin;
    for (int i = 0; i < 4; ++i) {
      // Rounds in screen space, then inverts WorldToScreen to get back to a local edge.
      // Neighbouring pieces share that edge, so they still meet.
      float sx = std::round(WorldToScreen({base.x + xs[i], 0}).x);
      xs[i] = (sx - halfW_) / ppu_ + camera_.x - base.x;
      float sy = std::round(WorldToScreen({0, base.y + ys[i]}).y);
      ys[i] = (halfH_ - sy) / ppu_ + camera_.y - base.y;
    }
  }
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      float w = xs[i + 1] - xs[i], h = ys[j + 1] - ys[j];
      // Skips pieces with no extent, such as a side without a border or a middle used up by
      // shrunken borders.
      if (w <= 1e-6f || h <= 1e-6f) continue;
      Rect src = Rect::MinMax(us[i], vs[j + 1], us[i + 1], vs[j]);
      if (src.Empty()) continue;
      Vec2 local{origin.x + xs[i] + w * 0.5f, origin.y + ys[j] + h * 0.5f};
      // Mirroring turns the sprite over around its pivot.
      if (mx) local.x = -local.x;
      if (my) local.y = -local.y;
      Vec2 centre = position.xy() + local.Rotated(rotationDegrees);
      device_->DrawTexture(tex, src, WorldToScreen(centre), {w * ppu_, h * ppu_}, -rotationDegrees, mx, my, color);
    }
  }
}

void DrawContext::DrawQuad(Color color, Vec3 position, Vec2 size, float rotationDegrees) {
  if (!device_) return;
  device_->FillRect(color, WorldToScreen(position.xy()), {size.x * ppu_, size.y * ppu_}, -rotationDegrees);
}

}  // namespace engine
