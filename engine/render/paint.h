#pragma once
// What the painter fills or strokes with: a plain colour or a linear or radial gradient.

#include <vector>

#include "engine/core/math.h"

namespace engine {

struct GradientStop {
  float offset;  // 0..1 along the gradient
  Color color;
};

class Paint {
 public:
  enum class Kind { Solid, Linear, Radial };
  Paint(Color color = Color::White()) : color_(color) {}  // NOLINT: a colour is a paint
  // From p0 to p1 in painter pixels.
  static Paint Linear(Vec2 p0, Vec2 p1, std::vector<GradientStop> stops);
  static Paint Linear(Vec2 p0, Vec2 p1, Color from, Color to) { return Linear(p0, p1, {{0, from}, {1, to}}); }
  // Circles: the inner one (centre0, radius0) at offset 0 to the outer one at offset 1.
  static Paint Radial(Vec2 centre0, float radius0, Vec2 centre1, float radius1, std::vector<GradientStop> stops);
  static Paint Radial(Vec2 centre, float radius, Color inner, Color outer) {
    return Radial(centre, 0, centre, radius, {{0, inner}, {1, outer}});
  }

  Kind kind() const { return kind_; }
  const Color& color() const { return color_; }
  const std::vector<GradientStop>& stops() const { return stops_; }
  Vec2 p0() const { return p0_; }
  Vec2 p1() const { return p1_; }
  float r0() const { return r0_; }
  float r1() const { return r1_; }

 private:
  Kind kind_ = Kind::Solid;
  Color color_;
  std::vector<GradientStop> stops_;
  Vec2 p0_, p1_;
  float r0_ = 0, r1_ = 0;
};

inline Paint Paint::Linear(Vec2 p0, Vec2 p1, std::vector<GradientStop> stops) {
  Paint p;
  p.kind_ = Kind::Linear;
  p.p0_ = p0;
  p.p1_ = p1;
  p.stops_ = std::move(stops);
  return p;
}

inline Paint Paint::Radial(Vec2 centre0, float radius0, Vec2 centre1, float radius1, std::vector<GradientStop> stops) {
  Paint p;
  p.kind_ = Kind::Radial;
  p.p0_ = centre0;
  p.p1_ = centre1;
  p.r0_ = radius0;
  p.r1_ = radius1;
  p.stops_ = std::move(stops);
  return p;
}

}  // namespace engine
