/*
 * Turns a box's size and offset into one four-point convex piece in the host body's frame.
 * Changing the size marks the shape for rebuilding; a negative or non-finite size is refused and
 * the old one kept.
 */
#include "engine/physics/box_collider2d.h"

#include <cmath>

namespace engine {

namespace {
bool ValidBoxExtent(float v) { return v >= 0 && std::isfinite(v); }
}  // namespace

bool BoxCollider2D::SetSize(Vec2 size) {
  if (!ValidBoxExtent(size.x) || !ValidBoxExtent(size.y)) return false;
  size_ = size;
  MarkShapeDirty();
  return true;
}

void BoxCollider2D::AppendShapes(const Affine2& toBody, std::vector<ShapePiece>& out) const {
  Vec2 h = size_ * 0.5f, o = Offset();
  ShapePiece piece;
  piece.count = 4;
  piece.points[0] = toBody.Apply({o.x - h.x, o.y - h.y});
  piece.points[1] = toBody.Apply({o.x + h.x, o.y - h.y});
  piece.points[2] = toBody.Apply({o.x + h.x, o.y + h.y});
  piece.points[3] = toBody.Apply({o.x - h.x, o.y + h.y});
  out.push_back(piece);
}

}  // namespace engine
