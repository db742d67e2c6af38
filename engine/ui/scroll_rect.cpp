/*
 * Moves the content in answer to drags, wheel steps and the normalised setters, and lets it coast
 * or spring back each frame. Every such move goes through SetContentPosition, which holds the
 * disabled axes and raises onValueChanged. CalculateOffset gives the correction that brings the
 * content back within its ends: dragging softens it, the wheel applies it in full and LateUpdate
 * springs along it. OnBeginDrag must come before OnDrag, and the velocity that LateUpdate gathers
 * during the drag drives the coasting after release.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
// Over-drag resistance: the farther past the end, the less the content follows.
float RubberDelta(float overStretching, float viewSize) {
  // The result keeps the sign of the input and nears viewSize without reaching it. With a view of
  // 100, pulling 100 past the end gives (1 - 1 / 1.55) * 100, about 35.5.
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// One step of a critically damped spring towards target. The caller must keep velocity between
// frames, as it is both read and updated here.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime, x = omega * dt;
  float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // The step reached or passed the target, so it stops there with zero velocity instead of
  // swinging back.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}
}  // namespace

Vec2 ScrollRect::LocalPoint(Vec2 screen) const {
  auto* rt = GetComponent<RectTransform>();
  return rt ? rt->ScreenToLocalPoint(screen) : screen;
}

ScrollRect::Bounds ScrollRect::GetBounds() const {
  Bounds b;
  auto* view = GetComponent<RectTransform>();
  RectTransform* content = content_.get();
  if (!view || !content) return b;
  b.view = view->LocalRect();
  // The content's corners in the viewport's frame.
  Affine2D toView = view->LocalToCanvas().Inverse() * content->LocalToCanvas();
  b.content = toView.Bounds(content->LocalRect());
  return b;
}

// The bounds are measured where the content is now, and delta is the move being tried. The result
// is what must be added to that move to end within the range, and is zero on an axis that is
// disabled or already in range.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Bounds b = GetBounds();
  RectTransform* content = content_.get();
  if (!content) return {};
  Vec2 min = b.content.Min() + delta, max = b.content.Max() + delta;
  Vec2 pivot = content->Pivot();
  // Content smaller than the view is held as if it filled it, around its pivot.
  float excessX = b.view.width - b.content.width, excessY = b.view.height - b.content.height;
  // With a view 100 wide, content 40 wide and pivot x 0.5, each side grows by 30, so the content
  // rests centred.
  if (excessX > 0) {
    min.x -= excessX * pivot.x;
    max.x += excessX * (1 - pivot.x);
  }
  if (excessY > 0) {
    min.y -= excessY * pivot.y;
    max.y += excessY * (1 - pivot.y);
  }
  Vec2 offset;
  if (horizontal_) {
    if (min.x > b.view.x)
      offset.x = b.view.x - min.x;
    else if (max.x < b.view.xMax())
      offset.x = b.view.xMax() - max.x;
  }
  // A top edge at 80 in a view that ends at 100 gives +20, which moves the content up to close the
  // gap.
  if (vertical_) {
    if (max.y < b.view.yMax())
      offset.y = b.view.yMax() - max.y;
    else if (min.y > b.view.y)
      offset.y = b.view.y - min.y;
  }
  return offset;
}

Vec2 ScrollRect::OutOfBounds() const { return CalculateOffset({}); }

void ScrollRect::SetContentPosition(Vec2 p) {
  RectTransform* content = content_.get();
  if (!content) return;
  Vec2 cur = content->AnchoredPosition();
  // A disabled axis keeps its present value, whatever the caller worked out for it.
  if (!horizontal_) p.x = cur.x;
  if (!vertical_) p.y = cur.y;
  // An unchanged position raises no event, so listeners are not called each frame at rest.
  if (p == cur) return;
  content->SetAnchoredPosition(p);
  onValueChanged.Invoke({HorizontalNormalizedPosition(), VerticalNormalizedPosition()});
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
  if (!content_.get()) return;
  dragging_ = true;
  velocity_ = {};
  // From where the press began, so the distance before the drag threshold is not lost.
  pointerStart_ = LocalPoint(data.pressPosition);
  contentStart_ = content_->AnchoredPosition();
  // Makes LateUpdate record a fresh position first, so motion from before the drag does not enter
  // the velocity.
  hasPrev_ = false;
}

void ScrollRect::OnDrag(const PointerEventData& data) {
  if (!dragging_ || !content_.get()) return;
  // Measured from the start of the drag, not the last event, so the over-drag resistance is not
  // applied again on top of itself.
  Vec2 delta = LocalPoint(data.position) - pointerStart_;
  Vec2 position = contentStart_ + delta;
  Vec2 offset = CalculateOffset(position - content_->AnchoredPosition());
  position += offset;
  Bounds b = GetBounds();
  // The full correction is already in position, so this gives part of it back. An offset of -100
  // in a view of 100 ends about 35.5 past the end.
  if (offset.x != 0) position.x -= RubberDelta(offset.x, b.view.width);
  if (offset.y != 0) position.y -= RubberDelta(offset.y, b.view.height);
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(const PointerEventData&, float steps) {
  RectTransform* content = content_.get();
  // A wheel step during a drag is ignored, as the next OnDrag would overwrite it from
  // contentStart_.
  if (!content || dragging_) return;
  // Stops any coasting, which would otherwise carry on from the new position.
  velocity_ = {};
  // Wheel up shows what lies above: the content moves down (vertical) or right (horizontal).
  Vec2 delta = vertical_ ? Vec2{0, -steps * scrollSensitivity_} : Vec2{steps * scrollSensitivity_, 0};
  Vec2 position = content->AnchoredPosition() + delta;
  position += CalculateOffset(position - content->AnchoredPosition());
  SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
  RectTransform* content = content_.get();
  if (!content) return;
  float dt = Runtime::Current().clock().UnscaledDeltaTime();
  Vec2 offset = CalculateOffset({});
  // While dragging, OnDrag owns the position, and at rest within the range there is nothing to do.
  if (!dragging_ && dt > 0 && (offset != Vec2{} || velocity_ != Vec2{})) {
    Vec2 position = content->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      float& v = axis == 0 ? velocity_.x : velocity_.y;
      float& p = axis == 0 ? position.x : position.y;
      float off = axis == 0 ? offset.x : offset.y;
      if (off != 0) {
        // Spring back to the end.
        p = SmoothDamp(p, p + off, v, elasticity_, dt);
        if (std::fabs(v) < 1) v = 0;
      } else if (inertia_) {
        // The power of dt makes the slowing independent of frame rate: at a rate of 0.135, half a
        // second leaves about 0.37 of the speed.
        v *= std::pow(decelerationRate_, dt);
        // The decay alone would never reach zero, so speeds below one unit per second are cut off.
        if (std::fabs(v) < 1) v = 0;
        p += v * dt;
      } else {
        v = 0;
      }
    }
    SetContentPosition(position);
  }
  if (dragging_ && inertia_ && dt > 0) {
    // Release velocity: a smoothed estimate of the last frames' motion.
    Vec2 now = content->AnchoredPosition();
    if (hasPrev_) {
      Vec2 v = (now - prevPosition_) / dt;
      // At 60 frames per second each new sample weighs about 1/6, so one jerky frame counts little
      // and holding still lets the velocity die away.
      velocity_ = Vec2::Lerp(velocity_, v, std::min(1.0f, dt * 10));
    }
  }
  prevPosition_ = content->AnchoredPosition();
  hasPrev_ = true;
}

// With content 300 high in a view of 100 the range is 200, and a content bottom 50 below the
// view's gives 0.25. Content no taller than the view gives just 0 or 1.
float ScrollRect::VerticalNormalizedPosition() const {
  Bounds b = GetBounds();
  float range = b.content.height - b.view.height;
  if (range <= 0) return b.view.y > b.content.y ? 1.0f : 0.0f;
  return (b.view.y - b.content.y) / range;
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
  RectTransform* content = content_.get();
  if (!content) return;
  Bounds b = GetBounds();
  float range = b.content.height - b.view.height;
  if (range <= 0) return;
  float desiredMin = b.view.y - mathf::Clamp01(v) * range;
  Vec2 p = content->AnchoredPosition();
  p.y += desiredMin - b.content.y;
  bool wasVertical = vertical_;
  // SetContentPosition would discard the new y on a disabled axis, so the axis is enabled for this
  // one call.
  vertical_ = true;
  SetContentPosition(p);
  vertical_ = wasVertical;
  // Keeps old inertia from carrying the content away from the position just set.
  velocity_.y = 0;
}

float ScrollRect::HorizontalNormalizedPosition() const {
  Bounds b = GetBounds();
  float range = b.content.width - b.view.width;
  if (range <= 0) return b.view.x > b.content.x ? 1.0f : 0.0f;
  return (b.view.x - b.content.x) / range;
}

// Works as the vertical setter does, along x. Content that fits the view has no range and is left
// where it is.
void ScrollRect::SetHorizontalNormalizedPosition(float v) {
  RectTransform* content = content_.get();
  if (!content) return;
  Bounds b = GetBounds();
  float range = b.content.width - b.view.width;
  if (range <= 0) return;
  float desiredMin = b.view.x - mathf::Clamp01(v) * range;
  Vec2 p = content->AnchoredPosition();
  p.x += desiredMin - b.content.x;
  bool wasHorizontal = horizontal_;
  horizontal_ = true;
  SetContentPosition(p);
  horizontal_ = wasHorizontal;
  velocity_.x = 0;
}

}  // namespace engine
