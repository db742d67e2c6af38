/*
 * Cuts polygons, with or without holes, into small convex pieces and checks that the pieces tile
 * the original shape. ExpectTiles judges each result on its own terms, with a grid of sample
 * points and a sum of areas, so no particular way of cutting is required. Helpers build the shapes
 * and answer whether a point is inside or near an edge. Further tests feed in broken paths, and
 * the last one goes through a polygon collider, which must keep its shape when a new path is
 * refused.
 */
#include "engine/physics/polygon_decomposition.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "tests/support/physics_scenes.h"

using namespace engine;
using namespace testing_support;

namespace {

// Counts the edges crossed by a ray running from the point to the right; an odd count means
// inside. The index j trails i by one and starts at the last corner, which closes the polygon.
bool InsidePolygon(const std::vector<Vec2>& poly, Vec2 p) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    Vec2 a = poly[i], b = poly[j];
    // An edge counts only when its ends lie on different sides of the ray's height. That also
    // rules out horizontal edges, so the division is never by zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

float DistanceToBoundary(const std::vector<Vec2>& poly, Vec2 p) {
  float best = 1e30f;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    Vec2 a = poly[j], ab = poly[i] - a;
    // The clamp keeps the nearest point on the edge itself, not on the endless line through it.
    float t = std::clamp(Vec2::Dot(p - a, ab) / ab.SqrLength(), 0.0f, 1.0f);
    // A repeated corner gives an edge of zero length and a t that is not a number. With best as
    // the first argument, std::min then keeps best, so the order of the arguments matters.
    best = std::min(best, Vec2::Distance(p, a + ab * t));
  }
  return best;
}

std::vector<Vec2> Reversed(std::vector<Vec2> v) {
  std::reverse(v.begin(), v.end());
  return v;
}

// Corners run counter-clockwise from (r, 0). With n = 4 they are (r, 0), (0, r), (-r, 0) and (0,
// -r).
std::vector<Vec2> Circle(int n, float r) {
  std::vector<Vec2> v;
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    v.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return v;
}

// Half is half the side: Square(1.5f) is 3 wide and has an area of 9. The corners run
// counter-clockwise from the lower left.
std::vector<Vec2> Square(float half, Vec2 centre = {}) {
  return {centre + Vec2{-half, -half}, centre + Vec2{half, -half}, centre + Vec2{half, half},
          centre + Vec2{-half, half}};
}

// Even-odd: inside when an odd number of paths enclose the point.
bool InsideShape(const std::vector<std::vector<Vec2>>& paths, Vec2 p) {
  int n = 0;
  for (const auto& path : paths) n += InsidePolygon(path, p) ? 1 : 0;
  return n % 2 == 1;
}

// Pieces must be small, convex, counter-clockwise, and cover the shape exactly once.
void ExpectTiles(const std::vector<std::vector<Vec2>>& paths, const std::vector<std::vector<Vec2>>& pieces) {
  ASSERT_FALSE(pieces.empty());
  float total = 0;
  for (const auto& piece : pieces) {
    ASSERT_GE(piece.size(), 3u);
    // Eight is the limit the tests also pass to the decomposition.
    ASSERT_LE(piece.size(), 8u);
    for (size_t i = 0; i < piece.size(); ++i) {
      Vec2 a = piece[i], b = piece[(i + 1) % piece.size()], c = piece[(i + 2) % piece.size()];
      // A positive cross product is a left turn. Zero would be a corner on a straight line, and a
      // negative value a dent or clockwise order.
      EXPECT_GT(Vec2::Cross(b - a, c - b), 0) << "convex, counter-clockwise, no flat corner";
    }
    total += SignedArea(piece);
  }
  // Away from edges, a point is in the shape exactly when it is in one piece.
  int cells = 0;
  // The grid reaches slightly past the shapes, so points outside them are tested too and must lie
  // in no piece.
  for (float x = -1.6f; x <= 1.6f; x += 0.05f)
    for (float y = -1.6f; y <= 1.6f; y += 0.05f) {
      Vec2 p{x, y};
      bool onAnEdge = false;
      for (const auto& path : paths) onAnEdge = onAnEdge || DistanceToBoundary(path, p) < 1e-3f;
      // The inner cuts between pieces are skipped as well as the outline, because rounding could
      // place a point on a shared edge in both pieces or in neither.
      for (const auto& piece : pieces) onAnEdge = onAnEdge || DistanceToBoundary(piece, p) < 1e-3f;
      if (onAnEdge) continue;
      int in = 0;
      for (const auto& piece : pieces) in += InsidePolygon(piece, p) ? 1 : 0;
      EXPECT_EQ(in, InsideShape(paths, p) ? 1 : 0) << "at " << x << ", " << y;
      ++cells;
    }
  // Exact area: solid paths count, holes take away, islands in holes count again.
  float expected = 0;
  for (const auto& path : paths) {
    int depth = 0;
    // Counts the other paths around this one. Testing its first corner is enough, because paths
    // that do not cross are wholly inside or wholly outside each other.
    for (const auto& other : paths) depth += &other != &path && InsidePolygon(other, path[0]) ? 1 : 0;
    // Even depth adds and odd depth subtracts. For the island case the squares give 9 - 4 + 0.64 =
    // 5.64.
    expected += (depth % 2 == 0 ? 1.0f : -1.0f) * std::fabs(SignedArea(path));
  }
  // The point test alone could miss a gap or overlap narrower than the grid; the area sum would
  // show it.
  EXPECT_NEAR(total, expected, 1e-4f * expected);
  // Guards against a run in which nearly all points were skipped as too close to an edge.
  EXPECT_GT(cells, 1000);
}

struct PathCase {
  const char* name;
  std::vector<Vec2> path;
};

class Decomposition : public ::testing::TestWithParam<PathCase> {};

}  // namespace

TEST_P(Decomposition, GivesSmallConvexPiecesThatTileThePolygon) {
  const std::vector<Vec2>& path = GetParam().path;
  std::vector<std::vector<Vec2>> pieces;
  ASSERT_TRUE(DecomposePolygon(path, 8, pieces));
  ExpectTiles({path}, pieces);
}

// The square with extra points also repeats some of them, and those must be dropped to meet the
// rule against flat corners. Round40 is convex already but has far more than 8 corners, so it
// still has to be cut. CClockwise checks that the result winds counter-clockwise whatever the
// input does.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Decomposition,
    ::testing::Values(PathCase{"C", CShape()}, PathCase{"CClockwise", Reversed(CShape())}, PathCase{"U", UShape()},
                      PathCase{"L", LShape()}, PathCase{"E", EShape()}, PathCase{"Plus", PlusShape()},
                      PathCase{"Star5", StarShape()}, PathCase{"Star8", StarShape(8, 1.5f, 1.0f)},
                      PathCase{"Round40", Circle(40, 1.5f)},
                      PathCase{"SquareWithPointsOnItsEdges",
                               {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {-1, 1}, {-1, 1}, {-1, -1}}},
                      PathCase{"Comb",
                               {{-1.5f, -1.5f},
                                {1.5f, -1.5f},
                                {1.5f, 1.5f},
                                {1.0f, 1.5f},
                                {1.0f, -1.0f},
                                {0.5f, -1.0f},
                                {0.5f, 1.5f},
                                {0, 1.5f},
                                {0, -1.0f},
                                {-0.5f, -1.0f},
                                {-0.5f, 1.5f},
                                {-1.0f, 1.5f},
                                {-1.0f, -1.0f},
                                {-1.5f, -1.0f}}}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

struct MultiPathCase {
  const char* name;
  std::vector<std::vector<Vec2>> paths;
};

class MultiPathDecomposition : public ::testing::TestWithParam<MultiPathCase> {};

}  // namespace

TEST_P(MultiPathDecomposition, TreatsPathsInsidePathsAsHoles) {
  std::vector<std::vector<Vec2>> pieces;
  ASSERT_TRUE(DecomposePaths(GetParam().paths, 8, pieces));
  ExpectTiles(GetParam().paths, pieces);
}

// Nesting decides what is a hole, not winding: in both donut cases the ring and its hole wind the
// same way. IslandInAHole goes one level deeper, where the innermost square is solid again.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MultiPathDecomposition,
    ::testing::Values(MultiPathCase{"Donut", {Circle(24, 1.5f), Circle(12, 0.6f)}},
                      MultiPathCase{"DonutBothClockwise", {Reversed(Circle(24, 1.5f)), Reversed(Circle(12, 0.6f))}},
                      MultiPathCase{"OffCentreHole", {Circle(20, 1.5f), Square(0.3f, {0.6f, 0.2f})}},
                      MultiPathCase{"TwoHolesInARow",
                                    {Square(1.5f), Square(0.4f, {-0.7f, 0}), Square(0.4f, {0.7f, 0})}},
                      MultiPathCase{"IslandInAHole", {Square(1.5f), Square(1.0f), Square(0.4f)}},
                      MultiPathCase{"SideBySide", {Square(0.4f, {0.9f, 0.9f}), Reversed(LShape())}},
                      MultiPathCase{"StarWithAHole", {StarShape(5, 1.5f, 0.9f), Circle(10, 0.4f)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecompositionFailures, RejectPathsThatCrossEachOther) {
  std::vector<std::vector<Vec2>> pieces;
  // Starts at a value that neither call should report, so the checks prove that it was written.
  int bad = 5;
  EXPECT_FALSE(DecomposePaths({Square(1), Square(1, {1, 0.5f})}, 8, pieces, &bad));
  // Each square is fine alone and the fault lies between the two, so no single path is named. In
  // the next call the second path crosses itself, and its index 1 is reported.
  EXPECT_EQ(bad, -1);
  EXPECT_FALSE(DecomposePaths({Square(1), {{0, 0}, {1, 1}, {1, 0}, {0, 1}}}, 8, pieces, &bad));
  EXPECT_EQ(bad, 1);
  EXPECT_TRUE(pieces.empty());
}

TEST(DecompositionFailures, RejectDegenerateAndSelfCrossingPaths) {
  std::vector<std::vector<Vec2>> pieces;
  EXPECT_FALSE(DecomposePolygon({{0, 0}, {1, 0}}, 8, pieces));
  // Four points on one line enclose no area.
  EXPECT_FALSE(DecomposePolygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 8, pieces));
  EXPECT_FALSE(DecomposePolygon({{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 8, pieces)) << "a bow tie";
  EXPECT_TRUE(pieces.empty());
}

TEST(DecompositionFailures, PolygonColliderKeepsItsShapeWhenGivenABadPath) {
  PhysicsRuntime physics;
  Plank plank = MakePolygonPlank({0, 0}, CShape());
  plank.body->SetBodyType(RigidbodyType2D::Kinematic);
  auto* polygon = static_cast<PolygonCollider2D*>(plank.collider);
  LogCapture logs;
  // A bow tie: the edges from (0, 0) to (1, 1) and from (1, 0) to (0, 1) cross.
  EXPECT_FALSE(polygon->SetPath(0, {{0, 0}, {1, 1}, {1, 0}, {0, 1}}));
  EXPECT_TRUE(logs.Contains("[PolygonCollider2D]: path 0 of polygon plank is not a simple polygon"));
  EXPECT_EQ(polygon->GetPath(0).size(), CShape().size());
  EXPECT_TRUE(polygon->OverlapPoint({-1, 0}));

  // A second path adds its area; SetPaths replaces them all.
  EXPECT_TRUE(polygon->SetPath(1, {{5, 5}, {6, 5}, {6, 6}}));
  EXPECT_EQ(polygon->PathCount(), 2);
  EXPECT_TRUE(polygon->OverlapPoint({5.8f, 5.2f}));
  EXPECT_TRUE(polygon->OverlapPoint({-1, 0}));
  EXPECT_TRUE(polygon->SetPaths({{{5, 5}, {6, 5}, {6, 6}}}));
  EXPECT_FALSE(polygon->OverlapPoint({-1, 0}));
  EXPECT_TRUE(polygon->OverlapPoint({5.8f, 5.2f}));
  // A triangle is convex and small enough to be used as one shape.
  EXPECT_EQ(polygon->ShapeCount(), 1);

  // A ring: the tap through its middle reaches whatever lies below.
  EXPECT_TRUE(polygon->SetPaths({Circle(24, 1.5f), Circle(12, 0.6f)}));
  EXPECT_FALSE(polygon->OverlapPoint({0, 0}));
  // This point is about 1.04 from the centre and the next about 1.12, both between the hole's
  // radius of 0.6 and the outer 1.5.
  EXPECT_TRUE(polygon->OverlapPoint({1.0f, 0.3f}));
  EXPECT_TRUE(polygon->OverlapPoint({-0.2f, -1.1f}));
}
