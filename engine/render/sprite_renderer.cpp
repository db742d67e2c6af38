/*
 * Draws one sprite at its object's transform, working out size, view cover and cut-outs at draw
 * time. Changes to the sprite, flips, size or holes just mark the cut-out picture dirty; the next
 * Draw with something to show rebuilds it once, however many changes came before. Colour and cover
 * mode leave it alone, as they are applied while drawing.
 */
#include "engine/render/sprite_renderer.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/cutout_builder.h"

namespace engine {

void SpriteRenderer::SetSprite(SpritePtr sprite) {
  if (sprite == sprite_) return;
  sprite_ = std::move(sprite);
  Invalidate();
}
void SpriteRenderer::SetFlipX(bool v) {
  if (v != flipX_) Invalidate();
  flipX_ = v;
}
void SpriteRenderer::SetFlipY(bool v) {
  if (v != flipY_) Invalidate();
  flipY_ = v;
}
void SpriteRenderer::SetSize(Vec2 size) {
  if (size_ && *size_ == size) return;
  size_ = size;
  Invalidate();
}
void SpriteRenderer::ClearSize() {
  if (!size_) return;
  size_.reset();
  Invalidate();
}

Vec2 SpriteRenderer::Size() const {
  if (size_) return *size_;
  return sprite_ ? sprite_->WorldSize() : Vec2{};
}

void SpriteRenderer::AddCutout(Vec2 localCentre, float radius) {
  if (radius <= 0) return;
  cutouts_.push_back({localCentre, radius});
  Invalidate();
}

void SpriteRenderer::ClearCutouts() {
  if (cutouts_.empty()) return;
  cutouts_.clear();
  Invalidate();
}

const Texture* SpriteRenderer::DrawnTexture() const {
  // Once the holes are cleared the old copy may linger until the next Draw, so the list is checked
  // as well as the pointer.
  if (!cutouts_.empty() && cutoutTexture_) return cutoutTexture_.get();
  return sprite_ ? sprite_->texture().get() : nullptr;
}

int SpriteRenderer::CutoutBuildCount() { return CutoutBuilder::BuildCount(); }

void SpriteRenderer::RefreshCutoutTexture() {
  cutoutDirty_ = false;
  if (cutouts_.empty() || !sprite_) {
    cutoutTexture_.reset();
    return;
  }
  // Size and flips are passed along with the holes, which is why changing either marks the copy
  // dirty.
  cutoutTexture_ = CutoutBuilder::Get(sprite_, Size(), flipX_, flipY_, cutouts_);
}

Rect SpriteRenderer::WorldBounds() const {
  if (!sprite_ || !gameObject()) return {};
  Vec2 size = Size();
  Vec3 scale = transform()->LossyScale();
  Vec2 s{std::fabs(size.x * scale.x), std::fabs(size.y * scale.y)};
  Vec2 p = sprite_->pivot();
  // Corners are taken relative to the pivot, which sits at the object's position. A 2 x 4 sprite
  // with pivot (0.5, 0) spans x -1..1 and y 0..4; turned by 90 degrees its box is 4 wide and 2
  // tall.
  Vec2 corners[4] = {{-p.x * s.x, -p.y * s.y}, {(1 - p.x) * s.x, -p.y * s.y}, {-p.x * s.x, (1 - p.y) * s.y},
                     {(1 - p.x) * s.x, (1 - p.y) * s.y}};
  float rot = transform()->Rotation().ZDegrees();
  Vec2 pos = transform()->Position().xy();
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (Vec2 c : corners) {
    Vec2 w = pos + c.Rotated(rot);
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
  }
  return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

void SpriteRenderer::Draw(DrawContext& context) {
  if (!sprite_ || !sprite_->texture() || color_.a <= 0) return;
  if (cutoutDirty_) RefreshCutoutTexture();
  // WorldBounds knows nothing of the growth below, so a covering sprite must skip this test.
  if (!coverView_ && !context.ViewRect().Overlaps(WorldBounds())) return;
  Transform* t = transform();
  Vec3 pos = t->Position();
  Vec3 scale = t->LossyScale();
  float rot = t->Rotation().ZDegrees();
  Vec2 size = Size();
  Vec2 scaled{size.x * scale.x, size.y * scale.y};
  if (coverView_ && std::fabs(scaled.x) > 0 && std::fabs(scaled.y) > 0) {
    // Far enough out from the position in every direction to reach the view's corners.
    const Rect view = context.ViewRect();
    Vec2 p = sprite_->pivot();
    float needLeft = pos.x - view.xMin(), needRight = view.xMax() - pos.x;
    float needDown = pos.y - view.yMin(), needUp = view.yMax() - pos.y;
    float ax = std::fabs(scaled.x), ay = std::fabs(scaled.y);
    // Starting at 1 means the sprite is never shrunk. With width 10, pivot 0.5 and a view reaching
    // 8 to the right, k is 8 / (0.5 * 10) = 1.6, making the width 16. An edge lying on the pivot
    // is left out: growth cannot move it, and its divisor would be zero.
    float k = 1.0f;
    if (p.x > 0) k = std::max(k, needLeft / (p.x * ax));
    if (p.x < 1) k = std::max(k, needRight / ((1 - p.x) * ax));
    if (p.y > 0) k = std::max(k, needDown / (p.y * ay));
    if (p.y < 1) k = std::max(k, needUp / ((1 - p.y) * ay));
    scaled = {scaled.x * k, scaled.y * k};
  }
  if (cutoutTexture_) {
    const Texture& tex = *cutoutTexture_;
    context.DrawTexture(tex, Rect(0, 0, static_cast<float>(tex.Width()), static_cast<float>(tex.Height())), pos, rot,
                        scaled, sprite_->pivot(), color_, flipX_, flipY_);
    return;
  }
  context.DrawSpriteSized(*sprite_, pos, rot, scaled, color_, flipX_, flipY_);
}

}  // namespace engine
