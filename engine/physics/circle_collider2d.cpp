/*
 * Turns a circle's radius and offset into one round piece in the host body's frame.
 */
#include "engine/physics/circle_collider2d.h"

#include <cmath>

namespace engine {

namespace {
bool ValidRadius(float v) { return v >= 0 && std::isfinite(v); }
}  // namespace

bool CircleCollider2D::SetRadius(float radius) {
  if (!ValidRadius(radius)) return false;
  radius_ = radius;
  MarkShapeDirty();
  return true;
}

void CircleCollider2D::AppendShapes(const Affine2& toBody, std::vector<ShapePiece>& out) const {
  ShapePiece piece;
  piece.circle = true;
  piece.centre = toBody.Apply(Offset());
  // A circle cannot become an ellipse: radius 0.5 under scales 2 and 3 gives 1.5.
  piece.radius = radius_ * toBody.MaxScale();
  out.push_back(piece);
}

}  // namespace engine
