#pragma once
// Base of the drawn UI elements (images, text). A graphic draws inside its RectTransform and, when it
// is a raycast target, takes touches that land on it.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui_draw_context.h"

namespace engine {

class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  // A second colour multiplied over color() when drawing (buttons tint their graphic with it, so the
  // graphic's own colour stays free for the game and its tweens).
  Color Tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }
  Color DrawColor() const { return color_ * tint_; }
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool v) { raycastTarget_ = v; }

  virtual void Draw(const UiDrawContext& context) = 0;
  // Whether a point of the local frame hits this graphic (its rectangle by default).
  virtual bool Hit(Vec2 localPoint, const Rect& localRect) const { return localRect.Contains(localPoint); }

 private:
  Color color_ = Color::White();
  Color tint_ = Color::White();
  bool raycastTarget_ = true;
};

}  // namespace engine
