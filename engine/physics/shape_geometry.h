#pragma once
// Collider geometry before it reaches the physics engine: 2D affine maps and convex pieces.

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

namespace engine {

// p' = M p + t with M = [a b; c d].
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  // Translation, rotation about z in degrees, then scale: the order a transform applies them.
  static Affine2 TRS(Vec2 t, float degrees, Vec2 s) {
    float r = degrees * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, -sn * s.y, sn * s.x, cs * s.y, t.x, t.y};
  }
  Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + b * o.c, a * o.b + b * o.d,        c * o.a + d * o.c,
            c * o.b + d * o.d, a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
  }
  bool operator==(const Affine2&) const = default;
  // Length of the images of the unit axes: how much a circle radius grows along each.
  float ScaleX() const { return std::sqrt(a * a + c * c); }
  float ScaleY() const { return std::sqrt(b * b + d * d); }
  float MaxScale() const { return std::max(ScaleX(), ScaleY()); }
};

// One convex piece the physics engine can take: a circle, or a polygon of at most 8 vertices.
struct ShapePiece {
  static constexpr int kMaxVertices = 8;
  bool circle = false;
  Vec2 centre{};
  float radius = 0;
  int count = 0;
  Vec2 points[kMaxVertices]{};
};

}  // namespace engine
