#pragma once
// Draws a sprite at its object's transform, tinted, mirrored or stretched, with optional round
// cut-outs (drilled holes) that are made fully transparent in this renderer's drawing only.

#include <optional>
#include <vector>

#include "engine/render/renderer2d.h"
#include "engine/render/sprite.h"

namespace engine {

struct Cutout {
  Vec2 centre;  // sprite-local world units from the pivot, before the object's scale
  float radius;
  constexpr bool operator==(const Cutout&) const = default;
};

class SpriteRenderer : public Renderer2D {
 public:
  const SpritePtr& sprite() const { return sprite_; }
  void SetSprite(SpritePtr sprite);
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  bool FlipX() const { return flipX_; }
  void SetFlipX(bool v);
  bool FlipY() const { return flipY_; }
  void SetFlipY(bool v);
  // Draws the sprite at this world size (before the object's scale) instead of its natural size; a
  // sprite with borders is 9-sliced to it.
  void SetSize(Vec2 size);
  void ClearSize();
  // The drawn size before the object's scale (natural size without an override; zero without a sprite).
  Vec2 Size() const;

  // Grows the sprite evenly about its position until it covers the whole view, so that a backdrop
  // leaves no bare edge in a window wider or taller than it was painted for.
  void SetCoverView(bool cover) { coverView_ = cover; }
  bool CoverView() const { return coverView_; }

  void AddCutout(Vec2 localCentre, float radius);
  void ClearCutouts();
  const std::vector<Cutout>& Cutouts() const { return cutouts_; }
  // The picture drawn: the sprite's texture, or the cut-out copy once built (null before).
  const Texture* DrawnTexture() const;
  // Cut-out copies built so far in this runtime (copies are shared and rebuilt only on change).
  static int CutoutBuildCount();

  // World-space bounding box of the drawn sprite.
  Rect WorldBounds() const;

  void Draw(DrawContext& context) override;

 private:
  void Invalidate() { cutoutDirty_ = true; }
  void RefreshCutoutTexture();

  SpritePtr sprite_;
  Color color_ = Color::White();
  bool flipX_ = false;
  bool flipY_ = false;
  bool coverView_ = false;
  std::optional<Vec2> size_;
  std::vector<Cutout> cutouts_;
  bool cutoutDirty_ = false;
  TexturePtr cutoutTexture_;
};

}  // namespace engine
