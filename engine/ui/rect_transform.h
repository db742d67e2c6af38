#pragma once
// Placement of a UI element inside its parent's rectangle: anchors (fractions of the parent), a pivot
// (fraction of its own rectangle), the pivot's offset from the anchors and the size beyond them, all
// in canvas units with y up. The object's Transform local scale and z rotation apply around the pivot,
// so scale and rotation tweens animate UI. An element directly under a root canvas is placed in the
// canvas rectangle, whose origin is the screen's bottom-left corner.

#include <array>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"
#include "engine/ui/affine2d.h"

namespace engine {

class Canvas;

class RectTransform final : public Component {
 public:
  Vec2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vec2 v) { anchorMin_ = v; }
  Vec2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vec2 v) { anchorMax_ = v; }
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  Vec2 Pivot() const { return pivot_; }
  void SetPivot(Vec2 v) { pivot_ = v; }
  Vec2 AnchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vec2 v) { anchoredPosition_ = v; }
  Vec2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 v) { sizeDelta_ = v; }

  // Edges relative to the anchor corners (lower-left and upper-right).
  Vec2 OffsetMin() const;
  Vec2 OffsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  // Fills the parent, inset by the margins (left, bottom, right, top).
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  // Anchors and pivot together at one point of the parent (0..1), with a fixed size.
  void Place(Vec2 anchor, Vec2 size, Vec2 anchoredPosition = {}, std::optional<Vec2> pivot = {});
  // Changes sizeDelta so the rect has this size along one axis (0 = x, 1 = y) with the current anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // Own rectangle in its local frame (origin at the pivot), canvas units.
  Rect LocalRect() const;
  Vec2 Size() const { return LocalRect().Size(); }
  float Width() const { return LocalRect().width; }
  float Height() const { return LocalRect().height; }

  // Extra scale multiplied over the Transform's (buttons use it for their press feedback).
  float DisplayScale() const { return displayScale_; }
  void SetDisplayScale(float s) { displayScale_ = s; }

  // The canvas this element belongs to (nearest above, or on this object), or null.
  Canvas* GetCanvas() const;
  // Local frame to canvas points (origin bottom-left of the screen).
  Affine2D LocalToCanvas() const;
  // Local frame to screen pixels (origin top-left).
  Affine2D LocalToScreen() const;
  // Corners in canvas points: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec2, 4> CanvasCorners() const;
  // Bounding box in canvas points (the "world" rect of an overlay canvas).
  Rect CanvasRect() const;
  // Bounding box in screen pixels.
  Rect ScreenRect() const;
  bool ContainsScreenPoint(Vec2 screen) const;
  // A screen pixel in this element's local frame (origin at the pivot).
  Vec2 ScreenToLocalPoint(Vec2 screen) const;

  // Used by the UI tree: the frame of this element inside its parent's local rectangle.
  Affine2D FrameInParent(const Rect& parentRect) const;
  // LocalRect for a known parent rectangle (saves walking up the tree).
  Rect LocalRectIn(const Rect& parentRect) const;
  // The parent's local rectangle (the canvas rectangle for top-level elements).
  Rect ParentRect() const;
  // Rectangle of a child of an object that has no RectTransform (it fills the parent).
  static Rect RectIn(const GameObject* object);

 private:
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{};
  Vec2 sizeDelta_{100, 100};
  float displayScale_ = 1;
};

}  // namespace engine
