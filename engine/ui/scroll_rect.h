#pragma once
// A scrolling area: dragging moves the content inside this element's rectangle (the viewport), with
// inertia after release and elastic ends that pull back when dragged past. Vertical by default (the
// level map). The viewport needs a raycast-target graphic to receive presses (a transparent image
// does); add a RectMask to clip the content.

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  void SetContent(RectTransform* content) { content_ = content; }
  RectTransform* Content() const { return content_.get(); }
  bool Vertical() const { return vertical_; }
  void SetVertical(bool v) { vertical_ = v; }
  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool v) { horizontal_ = v; }
  // Share of the over-drag distance that springs back per second-ish (smaller is stiffer).
  float Elasticity() const { return elasticity_; }
  void SetElasticity(float e) { elasticity_ = e > 0 ? e : 0.01f; }
  bool Inertia() const { return inertia_; }
  void SetInertia(bool v) { inertia_ = v; }
  // Velocity kept after one second of coasting.
  float DecelerationRate() const { return decelerationRate_; }
  void SetDecelerationRate(float r) { decelerationRate_ = mathf::Clamp01(r); }

  // Canvas units one mouse-wheel step moves the content.
  float ScrollSensitivity() const { return scrollSensitivity_; }
  void SetScrollSensitivity(float s) { scrollSensitivity_ = s; }

  Vec2 Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  bool IsDragging() const { return dragging_; }
  // 0 at the bottom (or left) end, 1 at the top (or right) end.
  float VerticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);
  float HorizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v);
  // How far the content is outside its allowed range, in viewport units (0 when inside).
  Vec2 OutOfBounds() const;

  Event<Vec2> onValueChanged;

  void OnBeginDrag(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void OnEndDrag(const PointerEventData& data) override;
  // A wheel step moves the content at once, kept within its ends (no over-scroll).
  void OnScroll(const PointerEventData& data, float steps) override;
  void LateUpdate() override;

 private:
  struct Bounds {
    Rect view;
    Rect content;
  };
  Bounds GetBounds() const;
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentPosition(Vec2 p);
  Vec2 LocalPoint(Vec2 screen) const;

  Ref<RectTransform> content_;
  bool vertical_ = true;
  bool horizontal_ = false;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;
  float scrollSensitivity_ = 120;
  bool dragging_ = false;
  Vec2 pointerStart_;
  Vec2 contentStart_;
  Vec2 velocity_;
  Vec2 prevPosition_;
  bool hasPrev_ = false;
};

}  // namespace engine
