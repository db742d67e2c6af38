#pragma once
// A UI picture: a sprite (or a plain colour when it has none) drawn simple, 9-sliced, or filled part
// way (horizontally, vertically or radially, for progress bars and timers), tinted by its colour.

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image final : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Where the fill starts. Horizontal: Left or Right; vertical: Bottom or Top; radial: the edge whose
  // midpoint the sweep starts from.
  enum class Origin { Left, Right, Bottom, Top };

  const SpritePtr& sprite() const { return sprite_; }
  void SetSprite(SpritePtr s) { sprite_ = std::move(s); }
  Type type() const { return type_; }
  void SetType(Type t) { type_ = t; }
  FillMethod fillMethod() const { return fillMethod_; }
  // Also resets the origin to the method's usual one (left, bottom, bottom).
  void SetFillMethod(FillMethod m) {
    fillMethod_ = m;
    fillOrigin_ = m == FillMethod::Horizontal ? Origin::Left : Origin::Bottom;
  }
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float f) { fillAmount_ = mathf::Clamp01(f); }
  Origin FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(Origin o) { fillOrigin_ = o; }
  // Radial fills sweep clockwise unless told otherwise.
  bool FillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool v) { fillClockwise_ = v; }
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool v) { preserveAspect_ = v; }
  // Divides the 9-slice borders' canvas size (borders are sprite pixels at 100 pixels per unit).
  float PixelsPerUnitMultiplier() const { return ppuMultiplier_; }
  void SetPixelsPerUnitMultiplier(float m) { ppuMultiplier_ = m > 0 ? m : 1; }
  // Natural size of the sprite in canvas units (100 sprite pixels per unit give one unit per pixel).
  Vec2 NativeSize() const;
  // Sets the RectTransform's size to the sprite's natural size.
  void SetNativeSize();

  void Draw(const UiDrawContext& context) override;

  // The rectangle drawn inside the element's rect (smaller when the aspect ratio is kept).
  Rect DrawnRect(const Rect& localRect) const;

 private:
  void DrawSliced(const UiDrawContext& ctx, const Rect& rect, Color tint) const;
  void DrawFilled(const UiDrawContext& ctx, const Rect& rect, Color tint) const;
  void DrawRadial(const UiDrawContext& ctx, const Rect& rect, Color tint) const;

  SpritePtr sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  float fillAmount_ = 1;
  Origin fillOrigin_ = Origin::Left;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
  float ppuMultiplier_ = 1;
};

}  // namespace engine
