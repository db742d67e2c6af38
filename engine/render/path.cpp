/*
 * Records figures as a list of commands to be replayed later. The basic calls add a command and
 * move current_, which QuadTo needs as its starting point; start_ keeps where the figure began, so
 * that Close can go back there. The larger shapes are built from those calls and are added after
 * whatever the path already holds. Angles are in degrees and grow clockwise on screen, as y goes
 * down.
 */
#include "engine/render/path.h"

#include <algorithm>
#include <cmath>

namespace engine {

Path& Path::MoveTo(float x, float y) {
  commands_.push_back({Op::Move, {x, y}});
  current_ = start_ = {x, y};
  return *this;
}
Path& Path::LineTo(float x, float y) {
  commands_.push_back({Op::Line, {x, y}});
  current_ = {x, y};
  return *this;
}
Path& Path::CurveTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
  commands_.push_back({Op::Curve, {c1x, c1y, c2x, c2y, x, y}});
  current_ = {x, y};
  return *this;
}
Path& Path::QuadTo(float cx, float cy, float x, float y) {
  Vec2 p0 = current_;
  // A cubic draws the same curve when its control points lie two thirds of the way from each end
  // to the quadratic one. From (0, 0) through control (3, 3) to (6, 0) they are (2, 2) and (4, 2).
  return CurveTo(p0.x + 2.0f / 3.0f * (cx - p0.x), p0.y + 2.0f / 3.0f * (cy - p0.y), x + 2.0f / 3.0f * (cx - x),
                 y + 2.0f / 3.0f * (cy - y), x, y);
}
Path& Path::Arc(float cx, float cy, float radius, float fromDegrees, float toDegrees, bool counterClockwise) {
  commands_.push_back({counterClockwise ? Op::ArcNegative : Op::Arc, {cx, cy, radius, fromDegrees, toDegrees}});
  // Later calls go on from the end of the arc: radius 10 around (0, 0) up to 90 degrees ends at
  // (0, 10), below the centre.
  current_ = {cx + radius * std::cos(toDegrees * kDeg2Rad), cy + radius * std::sin(toDegrees * kDeg2Rad)};
  return *this;
}
Path& Path::Close() {
  commands_.push_back({Op::Close, {}});
  current_ = start_;
  return *this;
}

Path& Path::Rectangle(float x, float y, float width, float height) {
  return MoveTo(x, y).LineTo(x + width, y).LineTo(x + width, y + height).LineTo(x, y + height).Close();
}

Path& Path::RoundedRect(float x, float y, float width, float height, float radius) {
  return RoundedRect(x, y, width, height, radius, radius, radius, radius);
}

Path& Path::RoundedRect(float x, float y, float w, float h, float tl, float tr, float br, float bl) {
  // Half the shorter side, so neighbouring corners cannot overlap: a 100 by 20 box limits a radius
  // of 30 to 10. Width and height must not be negative, as std::clamp needs ordered bounds.
  float limit = std::min(w, h) * 0.5f;
  tl = std::clamp(tl, 0.0f, limit);
  tr = std::clamp(tr, 0.0f, limit);
  br = std::clamp(br, 0.0f, limit);
  bl = std::clamp(bl, 0.0f, limit);
  MoveTo(x + tl, y);
  LineTo(x + w - tr, y);
  // A corner of radius 0 has no arc, and its two edges meet in a point.
  if (tr > 0) Arc(x + w - tr, y + tr, tr, -90, 0);
  LineTo(x + w, y + h - br);
  if (br > 0) Arc(x + w - br, y + h - br, br, 0, 90);
  LineTo(x + bl, y + h);
  if (bl > 0) Arc(x + bl, y + h - bl, bl, 90, 180);
  LineTo(x, y + tl);
  if (tl > 0) Arc(x + tl, y + tl, tl, 180, 270);
  return Close();
}

Path& Path::Circle(float cx, float cy, float radius) {
  // Starts where the arc does, so no line joins it to an earlier figure.
  MoveTo(cx + radius, cy);
  Arc(cx, cy, radius, 0, 360);
  return Close();
}

Path& Path::Ellipse(float cx, float cy, float rx, float ry) {
  // Four cubic quarters; kappa places the control points on the tangent lines.
  const float k = 0.5522847498f;
  MoveTo(cx + rx, cy);
  CurveTo(cx + rx, cy + ry * k, cx + rx * k, cy + ry, cx, cy + ry);
  CurveTo(cx - rx * k, cy + ry, cx - rx, cy + ry * k, cx - rx, cy);
  CurveTo(cx - rx, cy - ry * k, cx - rx * k, cy - ry, cx, cy - ry);
  CurveTo(cx + rx * k, cy - ry, cx + rx, cy - ry * k, cx + rx, cy);
  return Close();
}

Path& Path::Polygon(const std::vector<Vec2>& points, bool closed) {
  if (points.empty()) return *this;
  MoveTo(points[0].x, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) LineTo(points[i].x, points[i].y);
  if (closed) Close();
  return *this;
}

Path& Path::RegularPolygon(float cx, float cy, float radius, int sides, float rotationDegrees) {
  if (sides < 3) return *this;
  std::vector<Vec2> pts;
  for (int i = 0; i < sides; ++i) {
    // -90 degrees puts the first corner at the top; four sides then give -90, 0, 90 and 180.
    float a = (-90.0f + rotationDegrees + 360.0f * i / sides) * kDeg2Rad;
    pts.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
  }
  return Polygon(pts);
}

Path& Path::Star(float cx, float cy, float outerRadius, float innerRadius, int points) {
  if (points < 2) return *this;
  std::vector<Vec2> pts;
  for (int i = 0; i < points * 2; ++i) {
    float r = i % 2 == 0 ? outerRadius : innerRadius;
    // Tips and notches alternate at half the angle between tips, 36 degrees for five points.
    float a = (-90.0f + 180.0f * i / points) * kDeg2Rad;
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return Polygon(pts);
}

}  // namespace engine
