/*
 * Defines the geometry of each plank type and answers containment, overlap and bounds questions
 * for a plank placed on the board. Build records a type's strokes or outline, hole sites and
 * convex pieces; Finish derives bounds, area and centroid from the pieces, and ShapeOf keeps the
 * results for reuse. A query usually carries the point into plank units through PlankPose and
 * tests the pieces there. Stroked shapes with unequal x and y scale take a path of their own,
 * which scales the lines but keeps one width, since scaling the round ends would turn them into
 * ellipses.
 */
#include "puzzle/level/plank_shapes.h"

#include <algorithm>
#include <cmath>
#include <map>

using engine::Vec2;

namespace {

// Returns the corners counter-clockwise, as InConvex needs. From (0, 0) to (1, 0) with half width
// 0.25, n is (0, 0.25) and the corners are (0, -0.25), (1, -0.25), (1, 0.25) and (0, 0.25).
std::vector<Vec2> Box(Vec2 a, Vec2 b, float halfWidth) {
  Vec2 d = (b - a).Normalized();
  Vec2 n{-d.y * halfWidth, d.x * halfWidth};
  return {a - n, b - n, b + n, a + n};
}

// Covers each line with a disc at every point and a box between neighbours. The discs round the
// ends and fill the wedge that two boxes leave open at a bend. A positive radius marks a piece as
// a disc; radius 0 marks it as a polygon given by its points.
void AddStrokePieces(PlankShape& s) {
  float r = s.strokeWidth / 2;
  for (auto& line : s.strokes) {
    for (size_t i = 0; i < line.size(); ++i) {
      s.pieces.push_back({{}, line[i], r});
      if (i + 1 < line.size()) s.pieces.push_back({Box(line[i], line[i + 1], r), {}, 0});
    }
  }
}

std::vector<Vec2> RegularPolygon(int n, float radius, float startDeg) {
  std::vector<Vec2> p;
  for (int i = 0; i < n; ++i) {
    float a = (startDeg + 360.0f * i / n) * engine::kDeg2Rad;
    p.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  return p;
}

// The corners returned are sharp and counter-clockwise. Rounding is only recorded, as cornerRadius
// in Polygon; the pieces, and so the area, bounds and hit tests here, use the sharp outline.
std::vector<Vec2> RoundedRect(float w, float h) {
  return {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
}

// Called for every sample of every shape's area at start-up: the edges are walked without a division.
bool InConvex(const std::vector<Vec2>& poly, Vec2 p) {
  const size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = poly[i], b = poly[i + 1 < n ? i + 1 : 0];
    if (Vec2::Cross(b - a, p - a) < 0) return false;
  }
  return true;
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  // The clamp keeps the nearest point between the two ends. The lower bound on the length avoids
  // dividing by zero when a and b coincide; t is then 0 and the distance to a is returned.
  float t = std::clamp(Vec2::Dot(p - a, ab) / std::max(ab.SqrLength(), 1e-12f), 0.0f, 1.0f);
  return Vec2::Distance(p, a + ab * t);
}

bool PieceContains(const ConvexPiece& piece, Vec2 p) {
  if (piece.radius > 0) return Vec2::Distance(p, piece.centre) <= piece.radius;
  return InConvex(piece.points, p);
}

// Distance from p to the piece (0 inside).
float PieceDistance(const ConvexPiece& piece, Vec2 p) {
  if (piece.radius > 0) return std::max(0.0f, Vec2::Distance(p, piece.centre) - piece.radius);
  if (InConvex(piece.points, p)) return 0;
  float best = 1e9f;
  for (size_t i = 0; i < piece.points.size(); ++i)
    best = std::min(best, SegmentDistance(p, piece.points[i], piece.points[(i + 1) % piece.points.size()]));
  return best;
}

// Needs the pieces, and for a ring also kind and innerRadius, to be set beforehand. Bounds are
// computed first because the sampling grid is laid over them.
void Finish(PlankShape& s) {
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (auto& piece : s.pieces) {
    if (piece.radius > 0) {
      lo = {std::min(lo.x, piece.centre.x - piece.radius), std::min(lo.y, piece.centre.y - piece.radius)};
      hi = {std::max(hi.x, piece.centre.x + piece.radius), std::max(hi.y, piece.centre.y + piece.radius)};
    } else {
      for (auto& p : piece.points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
      }
    }
  }
  s.boundsMin = lo;
  s.boundsMax = hi;
  // Area and centre of mass of the union of pieces, by sampling (done once per shape).
  const int n = 240;
  double sx = 0, sy = 0;
  int count = 0;
  float dx = (hi.x - lo.x) / n, dy = (hi.y - lo.y) / n;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      Vec2 p{lo.x + (i + 0.5f) * dx, lo.y + (j + 0.5f) * dy};
      // A sample counts once however many pieces cover it, so the overlap of a stroke's discs and
      // boxes does not inflate the area or pull the centroid.
      bool inside = std::any_of(s.pieces.begin(), s.pieces.end(), [&](const ConvexPiece& c) { return PieceContains(c, p); });
      // The inner edges of a ring's pieces are straight and cut slightly into the round hole, so
      // that part is removed here.
      if (s.kind == PlankShape::Kind::Ring && p.Length() < s.innerRadius) inside = false;
      if (inside) {
        sx += p.x;
        sy += p.y;
        ++count;
      }
    }
  }
  // Each of the 240 * 240 samples stands for one cell. For a disc of radius 1.3 a cell is 2.6 /
  // 240, about 0.0108, on a side, and the sum comes close to 5.31.
  s.area = count * dx * dy;
  s.centroid = count ? Vec2{static_cast<float>(sx / count), static_cast<float>(sy / count)} : Vec2{};
  // Sets rounding noise to exactly 0, so that symmetric shapes balance on their centre.
  if (std::fabs(s.centroid.x) < 1e-3f) s.centroid.x = 0;
  if (std::fabs(s.centroid.y) < 1e-3f) s.centroid.y = 0;
}

PlankShape Straight(PlankType t, int n) {
  PlankShape s;
  s.type = t;
  s.kind = PlankShape::Kind::Strokes;
  // A bar of size n has n + 1 hole sites one unit apart, centred on the origin. For n = 3, h is
  // 1.5 and the sites are at -1.5, -0.5, 0.5 and 1.5.
  float h = n / 2.0f;
  s.strokes = {{{-h, 0}, {h, 0}}};
  for (int k = 0; k <= n; ++k) s.holeSites.push_back({-h + k, 0});
  AddStrokePieces(s);
  return s;
}

PlankShape Strokes(PlankType t, std::vector<std::vector<Vec2>> lines, std::vector<Vec2> sites) {
  PlankShape s;
  s.type = t;
  s.kind = PlankShape::Kind::Strokes;
  s.strokes = std::move(lines);
  s.holeSites = std::move(sites);
  AddStrokePieces(s);
  return s;
}

PlankShape Disc(PlankType t, float radius, std::vector<Vec2> sites) {
  PlankShape s;
  s.type = t;
  s.kind = PlankShape::Kind::Disc;
  s.radius = radius;
  s.pieces = {{{}, {0, 0}, radius}};
  s.holeSites = std::move(sites);
  return s;
}

// The outline may be concave, but every piece must be convex and counter-clockwise, because the
// hit tests read only the pieces.
PlankShape Polygon(PlankType t, std::vector<Vec2> outline, std::vector<ConvexPiece> pieces, std::vector<Vec2> sites,
                   float corner) {
  PlankShape s;
  s.type = t;
  s.kind = PlankShape::Kind::RoundedPolygon;
  s.polygon = std::move(outline);
  s.cornerRadius = corner;
  s.pieces = std::move(pieces);
  s.holeSites = std::move(sites);
  return s;
}

PlankShape Build(PlankType t) {
  switch (t) {
    case PlankType::Normal_size_1: return Straight(t, 1);
    case PlankType::Normal_size_2: return Straight(t, 2);
    case PlankType::Normal_size_3: return Straight(t, 3);
    case PlankType::Normal_size_4: return Straight(t, 4);
    case PlankType::Normal_size_5: return Straight(t, 5);
    case PlankType::Normal_size_6: return Straight(t, 6);
    case PlankType::Custom_size_C: {
      std::vector<Vec2> arc;
      // Thirteen points in steps of 22.5 degrees run from 45 to 315 degrees, which leaves the
      // opening towards +x. The first and last hole sites sit on the two ends.
      for (int i = 0; i <= 12; ++i) {
        float a = (45.0f + 270.0f * i / 12) * engine::kDeg2Rad;
        arc.push_back({std::cos(a), std::sin(a)});
      }
      float d = std::sqrt(0.5f);
      return Strokes(t, {arc}, {{d, d}, {0, 1}, {-1, 0}, {0, -1}, {d, -d}});
    }
    case PlankType::Custom_size_Circle:
      return Disc(t, 1.3f, {{0, 0}, {0.8f, 0}, {0, 0.8f}, {-0.8f, 0}, {0, -0.8f}});
    case PlankType::Custom_size_Donut: {
      PlankShape s;
      s.type = t;
      s.kind = PlankShape::Kind::Ring;
      s.radius = 1.4f;
      s.innerRadius = 0.5f;
      const int segments = 12;
      // Twelve trapezoids of 30 degrees each. With ro at about 1.43, the middle of an outer edge
      // lies about 1.38 from the centre and its corners lie just outside the circle of 1.4.
      for (int i = 0; i < segments; ++i) {
        float a0 = 360.0f * i / segments * engine::kDeg2Rad, a1 = 360.0f * (i + 1) / segments * engine::kDeg2Rad;
        // The outer edge of each trapezoid reaches the circle at its middle; close enough for contacts.
        float ro = s.radius / std::cos((a1 - a0) / 2) * 0.985f;
        s.pieces.push_back({{{s.innerRadius * std::cos(a0), s.innerRadius * std::sin(a0)},
                             {ro * std::cos(a0), ro * std::sin(a0)},
                             {ro * std::cos(a1), ro * std::sin(a1)},
                             {s.innerRadius * std::cos(a1), s.innerRadius * std::sin(a1)}},
                            {},
                            0});
      }
      for (int i = 0; i < 6; ++i) {
        // The distance 0.95 is halfway between the inner radius 0.5 and the outer radius 1.4.
        float a = (90.0f + 60.0f * i) * engine::kDeg2Rad;
        s.holeSites.push_back({0.95f * std::cos(a), 0.95f * std::sin(a)});
      }
      return s;
    }
    case PlankType::Custom_shape_Dot:
      return Disc(t, 0.45f, {{0, 0}});
    case PlankType::Custom_shape_Plus:
      return Strokes(t, {{{-1, 0}, {1, 0}}, {{0, -1}, {0, 1}}}, {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}});
    case PlankType::Custom_shape_L:
      return Strokes(t, {{{-0.5f, 1}, {-0.5f, -1}, {0.5f, -1}}}, {{-0.5f, 1}, {-0.5f, 0}, {-0.5f, -1}, {0.5f, -1}});
    case PlankType::Custom_shape_Rect: {
      auto r = RoundedRect(2.8f, 1.8f);
      return Polygon(t, r, {{r, {}, 0}}, {{-1, -0.5f}, {0, -0.5f}, {1, -0.5f}, {-1, 0.5f}, {0, 0.5f}, {1, 0.5f}}, 0.3f);
    }
    case PlankType::Custom_shape_Rhombus: {
      std::vector<Vec2> r{{0, -1.6f}, {1.1f, 0}, {0, 1.6f}, {-1.1f, 0}};
      return Polygon(t, r, {{r, {}, 0}}, {{0, 0.8f}, {0, 0}, {0, -0.8f}}, 0.2f);
    }
    case PlankType::Custom_shape_U:
      return Strokes(t, {{{-1, 1}, {-1, -1}, {1, -1}, {1, 1}}},
                     {{-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}});
    case PlankType::Custom_shape_Square_big: {
      auto r = RoundedRect(2.8f, 2.8f);
      return Polygon(t, r, {{r, {}, 0}},
                     {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}, 0.3f);
    }
    case PlankType::Custom_shape_Square_small: {
      auto r = RoundedRect(1.8f, 1.8f);
      return Polygon(t, r, {{r, {}, 0}}, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}}, 0.3f);
    }
    case PlankType::Custom_shape_Triangle: {
      auto r = RegularPolygon(3, 1.7f, 90);
      std::vector<Vec2> sites{{0, 0}};
      for (auto& v : RegularPolygon(3, 0.85f, 90)) sites.push_back(v);
      return Polygon(t, r, {{r, {}, 0}}, sites, 0.25f);
    }
    case PlankType::Custom_shape_E:
      return Strokes(t, {{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}, {{-1, 0}, {1, 0}}},
                     {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {0, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}});
    case PlankType::Custom_shape_Star: {
      std::vector<Vec2> outline;
      const float outer = 1.7f, inner = 0.85f;
      for (int i = 0; i < 10; ++i) {
        float a = (90.0f + 36.0f * i) * engine::kDeg2Rad;
        float rr = i % 2 == 0 ? outer : inner;
        outline.push_back({rr * std::cos(a), rr * std::sin(a)});
      }
      std::vector<ConvexPiece> pieces;
      std::vector<Vec2> pentagon;
      // The star is concave, so it is cut into five tips and a central pentagon. For i = 0 the tip
      // is at 90 degrees, left is point 9 at 54 and right is point 1 at 126, which is
      // counter-clockwise; the right points taken in turn form the pentagon.
      for (int i = 0; i < 5; ++i) {
        Vec2 tip = outline[2 * i], left = outline[(2 * i + 9) % 10], right = outline[2 * i + 1];
        pieces.push_back({{left, tip, right}, {}, 0});
        pentagon.push_back(right);
      }
      pieces.push_back({pentagon, {}, 0});
      std::vector<Vec2> sites{{0, 0}};
      for (int i = 0; i < 5; ++i) {
        float a = (90.0f + 72.0f * i) * engine::kDeg2Rad;
        sites.push_back({0.95f * std::cos(a), 0.95f * std::sin(a)});
      }
      return Polygon(t, outline, pieces, sites, 0.15f);
    }
  }
  // Reached only for a value that matches no case; it gets the shortest bar.
  return Straight(PlankType::Normal_size_1, 1);
}

}  // namespace

const PlankShape& ShapeOf(PlankType type) {
  // Built on the first call, for all types at once, so that call bears the whole sampling cost.
  // Later calls only look up, and the returned references stay valid while the program runs. A
  // type that AllPlankTypes does not list makes at() throw.
  static const std::map<PlankType, PlankShape> shapes = [] {
    std::map<PlankType, PlankShape> m;
    for (PlankType t : AllPlankTypes()) {
      PlankShape s = Build(t);
      Finish(s);
      m.emplace(t, std::move(s));
    }
    return m;
  }();
  return shapes.at(type);
}

bool IsStraightBar(PlankType type) {
  // Relies on the six bar sizes standing together and in order in the enum.
  return type >= PlankType::Normal_size_1 && type <= PlankType::Normal_size_6;
}

Vec2 PlankPose::ToWorld(Vec2 local) const {
  // Scales, then turns, then moves; ToLocal undoes these in reverse order. Unturned at (2, 1) with
  // scale (2, 1), the local point (0.5, 0) lands on (3, 1).
  return position + Vec2{local.x * scale.x, local.y * scale.y}.Rotated(rotationDeg);
}

Vec2 PlankPose::ToLocal(Vec2 world) const {
  Vec2 p = (world - position).Rotated(-rotationDeg);
  // An axis with scale 0 has no inverse, so its coordinate becomes 0 instead of infinity or NaN.
  return {scale.x != 0 ? p.x / scale.x : 0, scale.y != 0 ? p.y / scale.y : 0};
}

bool ShapeContains(const PlankShape& shape, const PlankPose& pose, Vec2 worldPoint) {
  // A circle of radius 0 is a point, and since the overlap tests use <=, a point on the edge is
  // contained.
  return ShapeOverlapsCircle(shape, pose, worldPoint, 0);
}

namespace {
// Stroke width follows the smaller axis: at scale (2, 1) a bar doubles in length and keeps its
// thickness. The absolute values keep the width positive for a mirrored scale.
float StrokeScale(Vec2 scale) { return std::min(std::fabs(scale.x), std::fabs(scale.y)); }
Vec2 Scaled(Vec2 p, Vec2 scale) { return {p.x * scale.x, p.y * scale.y}; }
}  // namespace

bool StretchedStrokes(const PlankShape& shape, Vec2 scale) {
  return shape.kind == PlankShape::Kind::Strokes && scale.x != scale.y;
}

// Builds the pieces anew from the scaled lines, so discs stay round and boxes stay
// counter-clockwise even when mirrored. The result is scaled but neither turned nor moved, and is
// empty for a shape without strokes.
std::vector<ConvexPiece> StretchedPieces(const PlankShape& shape, Vec2 scale) {
  PlankShape s;
  s.strokeWidth = shape.strokeWidth * StrokeScale(scale);
  for (const auto& line : shape.strokes) {
    s.strokes.emplace_back();
    for (Vec2 p : line) s.strokes.back().push_back(Scaled(p, scale));
  }
  AddStrokePieces(s);
  return s.pieces;
}

bool ShapeOverlapsCircle(const PlankShape& shape, const PlankPose& pose, Vec2 centre, float radius) {
  if (StretchedStrokes(shape, pose.scale)) {
    // In the turned frame at full size: within half the stroke's width of one of its lines.
    Vec2 p = (centre - pose.position).Rotated(-pose.rotationDeg);
    float reach = shape.strokeWidth / 2 * StrokeScale(pose.scale) + radius;
    for (const auto& line : shape.strokes) {
      // A line of one point has no segment for the loop below, so its dot is tested here.
      if (line.size() == 1 && Vec2::Distance(p, Scaled(line[0], pose.scale)) <= reach) return true;
      for (size_t i = 0; i + 1 < line.size(); ++i)
        if (SegmentDistance(p, Scaled(line[i], pose.scale), Scaled(line[i + 1], pose.scale)) <= reach) return true;
    }
    return false;
  }
  Vec2 local = pose.ToLocal(centre);
  // Pieces are tested in plank units; the radius is scaled by the smaller axis (only strokes are
  // stretched, above).
  float s = std::min(std::fabs(pose.scale.x), std::fabs(pose.scale.y));
  // A world radius of 0.2 on a plank at scale 0.5 is 0.4 in plank units.
  float r = s > 0 ? radius / s : radius;
  // A circle that lies wholly in the ring's hole touches nothing. This must come before the piece
  // tests, whose straight inner edges reach a little into the hole.
  if (shape.kind == PlankShape::Kind::Ring && local.Length() + r < shape.innerRadius) return false;
  for (const auto& piece : shape.pieces)
    if (PieceDistance(piece, local) <= r) return true;
  return false;
}

void ShapeWorldBounds(const PlankShape& shape, const PlankPose& pose, Vec2& min, Vec2& max) {
  if (StretchedStrokes(shape, pose.scale)) {
    // Testing the points alone is enough, since each box lies between the discs at its two ends.
    // min and max are overwritten, not extended.
    float r = shape.strokeWidth / 2 * StrokeScale(pose.scale);
    min = {1e9f, 1e9f};
    max = {-1e9f, -1e9f};
    for (const auto& line : shape.strokes)
      for (Vec2 p : line) {
        Vec2 w = pose.ToWorld(p);
        min = {std::min(min.x, w.x - r), std::min(min.y, w.y - r)};
        max = {std::max(max.x, w.x + r), std::max(max.y, w.y + r)};
      }
    return;
  }
  // The corners of the unturned bounds are turned, so the result encloses the shape but may exceed
  // it: a disc of radius 1.3 turned by 45 degrees yields about 1.84 each way.
  Vec2 corners[4] = {shape.boundsMin, {shape.boundsMax.x, shape.boundsMin.y}, shape.boundsMax,
                     {shape.boundsMin.x, shape.boundsMax.y}};
  min = {1e9f, 1e9f};
  max = {-1e9f, -1e9f};
  for (Vec2 c : corners) {
    Vec2 w = pose.ToWorld(c);
    min = {std::min(min.x, w.x), std::min(min.y, w.y)};
    max = {std::max(max.x, w.x), std::max(max.y, w.y)};
  }
}
