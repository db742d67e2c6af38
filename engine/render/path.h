#pragma once
// A vector outline for the painter: lines, curves, arcs and ready-made shapes, in painter pixels
// (origin top-left, y down). Shapes may be added one after another; with the even-odd rule a shape
// inside another cuts a hole in it.

#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class FillRule { NonZero, EvenOdd };

class Path {
 public:
  enum class Op { Move, Line, Curve, Arc, ArcNegative, Close };
  struct Command {
    Op op;
    float v[6];
  };

  Path& MoveTo(float x, float y);
  Path& LineTo(float x, float y);
  // Cubic Bézier through two control points.
  Path& CurveTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
  // Quadratic Bézier (converted to a cubic).
  Path& QuadTo(float cx, float cy, float x, float y);
  // Arc around (cx, cy); angles in degrees, 0 along +x, growing clockwise on screen.
  Path& Arc(float cx, float cy, float radius, float fromDegrees, float toDegrees, bool counterClockwise = false);
  Path& Close();

  Path& Rectangle(float x, float y, float width, float height);
  Path& RoundedRect(float x, float y, float width, float height, float radius);
  // Radii per corner: top-left, top-right, bottom-right, bottom-left (clamped to fit).
  Path& RoundedRect(float x, float y, float width, float height, float topLeft, float topRight, float bottomRight,
                    float bottomLeft);
  Path& Circle(float cx, float cy, float radius);
  Path& Ellipse(float cx, float cy, float rx, float ry);
  Path& Polygon(const std::vector<Vec2>& points, bool closed = true);
  // Regular polygon with its first corner straight up.
  Path& RegularPolygon(float cx, float cy, float radius, int sides, float rotationDegrees = 0);
  // Star with alternating outer and inner corners, first point straight up.
  Path& Star(float cx, float cy, float outerRadius, float innerRadius, int points);

  Path& SetFillRule(FillRule rule) {
    rule_ = rule;
    return *this;
  }
  FillRule Rule() const { return rule_; }
  bool Empty() const { return commands_.empty(); }
  const std::vector<Command>& Commands() const { return commands_; }
  // The current end point (for QuadTo).
  Vec2 Current() const { return current_; }

 private:
  std::vector<Command> commands_;
  FillRule rule_ = FillRule::NonZero;
  Vec2 current_{};
  Vec2 start_{};
};

}  // namespace engine
