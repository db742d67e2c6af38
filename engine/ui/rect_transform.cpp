/*
 * Turns anchors, pivot, offset and size into rectangles and transforms. Resolve climbs to the root
 * canvas and, on the way back down, combines each element's LocalRectIn and FrameInParent, and the
 * canvas, screen and hit-test queries build on that result. Nothing is cached here, so a change to
 * a parent shows in the next query, and each query pays for the walk up the tree.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {
// The local rectangle and the frame-to-canvas map of an object in a UI tree (objects without a
// RectTransform fill their parent with no offset).
struct FrameInfo {
  Rect rect;
  Affine2D toCanvas;
};

// A null object ends the climb with a default frame. A canvas that is not a root is handled like
// an ordinary element.
FrameInfo Resolve(const GameObject* g) {
  if (!g) return {};
  auto* canvas = g->GetComponent<Canvas>();
  if (canvas && canvas->IsRootCanvas()) {
    Vec2 size = canvas->Size();
    return {{0, 0, size.x, size.y}, {}};
  }
  FrameInfo parent = Resolve(g->Parent());
  auto* rt = g->GetComponent<RectTransform>();
  if (!rt) return parent;
  Affine2D frame = rt->FrameInParent(parent.rect);
  return {rt->LocalRectIn(parent.rect), parent.toCanvas * frame};
}
}  // namespace

Rect RectTransform::LocalRect() const { return LocalRectIn(ParentRect()); }

Rect RectTransform::LocalRectIn(const Rect& parent) const {
  Vec2 size{parent.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
            parent.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
  // The local origin is the pivot: a width of 200 with pivot 0.25 spans x from -50 to 150.
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Rect RectTransform::ParentRect() const {
  GameObject* g = gameObject();
  return g ? RectIn(g->Parent()) : Rect{};
}

Rect RectTransform::RectIn(const GameObject* object) { return Resolve(object).rect; }

Affine2D RectTransform::FrameInParent(const Rect& parentRect) const {
  Vec2 amin{parentRect.x + parentRect.width * anchorMin_.x, parentRect.y + parentRect.height * anchorMin_.y};
  Vec2 amax{parentRect.x + parentRect.width * anchorMax_.x, parentRect.y + parentRect.height * anchorMax_.y};
  // With stretched anchors the reference point lies between them at the pivot's fraction; with
  // equal anchors it is the anchor itself.
  Vec2 reference = amin + Vec2{(amax.x - amin.x) * pivot_.x, (amax.y - amin.y) * pivot_.y};
  Vec2 pivotPos = reference + anchoredPosition_;
  Transform* t = transform();
  Vec3 s = t->LocalScale();
  float rot = t->LocalRotation().ZDegrees();
  // Scale applies first, then rotation, then the move, so both act around the pivot at the local
  // origin.
  return Affine2D::Translate(pivotPos) * Affine2D::Rotate(rot) *
         Affine2D::Scale({s.x * displayScale_, s.y * displayScale_});
}

Vec2 RectTransform::OffsetMin() const {
  Rect r = LocalRect();
  Rect p = ParentRect();
  Vec2 amin{p.x + p.width * anchorMin_.x, p.y + p.height * anchorMin_.y};
  Vec2 amax{p.x + p.width * anchorMax_.x, p.y + p.height * anchorMax_.y};
  Vec2 pivotPos = amin + Vec2{(amax.x - amin.x) * pivot_.x, (amax.y - amin.y) * pivot_.y} + anchoredPosition_;
  return Vec2{pivotPos.x + r.x, pivotPos.y + r.y} - amin;
}

Vec2 RectTransform::OffsetMax() const {
  Rect r = LocalRect();
  Rect p = ParentRect();
  Vec2 amin{p.x + p.width * anchorMin_.x, p.y + p.height * anchorMin_.y};
  Vec2 amax{p.x + p.width * anchorMax_.x, p.y + p.height * anchorMax_.y};
  Vec2 pivotPos = amin + Vec2{(amax.x - amin.x) * pivot_.x, (amax.y - amin.y) * pivot_.y} + anchoredPosition_;
  return Vec2{pivotPos.x + r.xMax(), pivotPos.y + r.yMax()} - amax;
}

void RectTransform::SetOffsetMin(Vec2 v) {
  Vec2 delta = v - OffsetMin();
  sizeDelta_ -= delta;
  // The opposite edge must stay put. With pivot 0.5 and a delta of 10 the width drops by 10 and
  // the pivot moves 5, so the left edge moves 10 and the right edge 0.
  anchoredPosition_ += Vec2{delta.x * (1 - pivot_.x), delta.y * (1 - pivot_.y)};
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 delta = v - OffsetMax();
  sizeDelta_ += delta;
  anchoredPosition_ += Vec2{delta.x * pivot_.x, delta.y * pivot_.y};
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  sizeDelta_ = {-(left + right), -(bottom + top)};
  // In a parent 400 wide, margins of 10 left and 30 right with pivot 0.5 give size delta -40 and
  // offset -10, so the element spans 10 to 370.
  anchoredPosition_ = {left * (1 - pivot_.x) - right * pivot_.x, bottom * (1 - pivot_.y) - top * pivot_.y};
}

void RectTransform::Place(Vec2 anchor, Vec2 size, Vec2 anchoredPosition, std::optional<Vec2> pivot) {
  anchorMin_ = anchorMax_ = anchor;
  // Defaulting the pivot to the anchor keeps a cornered element inside: anchor (1, 1) with no
  // offset puts its top-right corner on the parent's.
  pivot_ = pivot.value_or(anchor);
  sizeDelta_ = size;
  anchoredPosition_ = anchoredPosition;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  // The anchors already contribute their share of the parent: with anchors 0 to 1 in a width of
  // 400, a size of 300 needs a delta of -100.
  Rect p = ParentRect();
  if (axis == 0)
    sizeDelta_.x = size - p.width * (anchorMax_.x - anchorMin_.x);
  else
    sizeDelta_.y = size - p.height * (anchorMax_.y - anchorMin_.y);
}

Canvas* RectTransform::GetCanvas() const {
  GameObject* g = gameObject();
  return g ? g->GetComponentInParent<Canvas>() : nullptr;
}

Affine2D RectTransform::LocalToCanvas() const { return Resolve(gameObject()).toCanvas; }

Affine2D RectTransform::LocalToScreen() const {
  Canvas* c = GetCanvas();
  float s = c ? c->ScaleFactor() : 1.0f;
  // Scales canvas units to pixels and flips y: at scale 2 on a screen 1000 high, canvas y 100
  // becomes pixel row 800.
  Affine2D toScreen{s, 0, 0, -s, 0, static_cast<float>(Screen::Height())};
  return toScreen * LocalToCanvas();
}

std::array<Vec2, 4> RectTransform::CanvasCorners() const {
  Affine2D m = LocalToCanvas();
  Rect r = LocalRect();
  return {m.Apply({r.x, r.y}), m.Apply({r.x, r.yMax()}), m.Apply({r.xMax(), r.yMax()}), m.Apply({r.xMax(), r.y})};
}

Rect RectTransform::CanvasRect() const { return LocalToCanvas().Bounds(LocalRect()); }

Rect RectTransform::ScreenRect() const { return LocalToScreen().Bounds(LocalRect()); }

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Affine2D m = LocalToScreen();
  // An element scaled to zero has no inverse transform, so it contains no point.
  if (!m.Invertible()) return false;
  return LocalRect().Contains(m.Inverse().Apply(screen));
}

Vec2 RectTransform::ScreenToLocalPoint(Vec2 screen) const { return LocalToScreen().Inverse().Apply(screen); }

}  // namespace engine
