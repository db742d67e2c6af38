/*
 * Measures placed planks against points, discs, the board and each other. Box tests come first in
 * the pair, fall and disc checks and discard distant cases cheaply; what remains is settled by the
 * shape predicates or by walking the sample points of ShapeSamples. Those points are built on
 * demand and kept in static maps, the only state that outlives a call. SwingPoses turns a swing
 * into a list of poses, which PosesNearDisc, PoseSetsClose and FallComesClose can then take, while
 * the two fall checks work from the start pose alone and treat the drop as endless.
 */
#include "tools/levelkit/layout_geometry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include "puzzle/level/board_geometry.h"

using engine::Vec2;

namespace levelkit {

namespace {
// A point of the shape lies at most this far from its nearest sample.
constexpr float kSampleReach = kSampleSpacing * 0.75f;

// Starts inside out, so the first Add sets both corners. A box that never received a point fails
// Near and Contains for any ordinary gap.
struct Box {
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  void Add(Vec2 p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  // The gap is applied per axis, so boxes set diagonally can pass although their corners are
  // farther apart than `gap`. It can only rule pairs out, never confirm them.
  bool Near(const Box& o, float gap) const {
    return lo.x - gap <= o.hi.x && o.lo.x - gap <= hi.x && lo.y - gap <= o.hi.y && o.lo.y - gap <= hi.y;
  }
  bool Contains(Vec2 p, float gap) const {
    return p.x >= lo.x - gap && p.x <= hi.x + gap && p.y >= lo.y - gap && p.y <= hi.y + gap;
  }
};

Box BoundsOf(const PlankShape& shape, const PlankPose& pose) {
  Box b;
  ShapeWorldBounds(shape, pose, b.lo, b.hi);
  return b;
}

// PlankPose::ToWorld with the turn worked out once for many points (the same arithmetic, so the
// same results).
struct PoseFrame {
  Vec2 position, scale;
  float c, s;
  explicit PoseFrame(const PlankPose& pose) : position(pose.position), scale(pose.scale) {
    float r = pose.rotationDeg * engine::kDeg2Rad;
    c = std::cos(r);
    s = std::sin(r);
  }
  Vec2 ToWorld(Vec2 local) const {
    Vec2 v{local.x * scale.x, local.y * scale.y};
    return position + Vec2{v.x * c - v.y * s, v.x * s + v.y * c};
  }
};

// ShapesClose once both boxes are known.
bool ShapesCloseIn(const PlankShape& a, const PlankPose& pa, const Box& ba, const PlankShape& b, const PlankPose& pb,
                   const Box& bb, float reach) {
  // `reach` must already include kSampleReach, as both callers arrange; adding it here again would
  // widen the test twice.
  if (!ba.Near(bb, reach)) return false;
  const PoseFrame fa(pa);
  for (Vec2 s : ShapeSamples(a.type, pa.scale)) {
    Vec2 w = fa.ToWorld(s);
    if (bb.Contains(w, reach) && ShapeOverlapsCircle(b, pb, w, reach)) return true;
  }
  return false;
}
}  // namespace

namespace {
// Samples sit at cell centres, half a spacing in from the bounds. A shape that no cell centre hits
// yields an empty list, which callers must allow for.
std::vector<Vec2> SampleGrid(PlankType t, float spacing) {
  const PlankShape& s = ShapeOf(t);
  std::vector<Vec2> pts;
  const PlankPose identity;
  for (float x = s.boundsMin.x + spacing / 2; x < s.boundsMax.x; x += spacing)
    for (float y = s.boundsMin.y + spacing / 2; y < s.boundsMax.y; y += spacing)
      if (ShapeContains(s, identity, {x, y})) pts.push_back({x, y});
  return pts;
}
}  // namespace

const std::vector<Vec2>& ShapeSamples(PlankType type) {
  // Filled for every type on the first call; initialisation of a local static is thread-safe, so
  // later reads need no lock. A type missing from AllPlankTypes makes at() throw.
  static const std::map<PlankType, std::vector<Vec2>> samples = [] {
    std::map<PlankType, std::vector<Vec2>> m;
    for (PlankType t : AllPlankTypes()) m.emplace(t, SampleGrid(t, kSampleSpacing));
    return m;
  }();
  return samples.at(type);
}

const std::vector<Vec2>& ShapeSamples(PlankType type, Vec2 scale) {
  // The larger factor sets the grid: at scale 1.8 by 1.4 the spacing is 0.1 / 1.8 = 0.056 in the
  // plank's units, which places samples 0.1 apart along x and 0.078 along y.
  float largest = std::max(std::fabs(scale.x), std::fabs(scale.y));
  if (largest <= 1.0f) return ShapeSamples(type);
  // Few scales occur; entries are never removed, so the references handed out stay valid.
  static std::mutex lock;
  static std::map<std::tuple<PlankType, float, float>, std::vector<Vec2>> samples;
  // Held while a missing grid is built, so two threads cannot insert or search at the same time.
  std::lock_guard<std::mutex> hold(lock);
  auto key = std::make_tuple(type, scale.x, scale.y);
  auto it = samples.find(key);
  if (it == samples.end()) {
    const PlankShape& shape = ShapeOf(type);
    if (!StretchedStrokes(shape, scale)) {
      it = samples.emplace(key, SampleGrid(type, kSampleSpacing / largest)).first;
    } else {
      // The grid is laid over the plank at full size (kSampleSpacing apart there) and kept in the
      // plank's own units, where PlankPose::ToWorld takes it back.
      const PlankPose sized{{0, 0}, 0, scale};
      Vec2 lo, hi;
      ShapeWorldBounds(shape, sized, lo, hi);
      std::vector<Vec2> pts;
      for (float x = lo.x + kSampleSpacing / 2; x < hi.x; x += kSampleSpacing)
        for (float y = lo.y + kSampleSpacing / 2; y < hi.y; y += kSampleSpacing)
          if (ShapeContains(shape, sized, {x, y})) pts.push_back({x / scale.x, y / scale.y});
      it = samples.emplace(key, std::move(pts)).first;
    }
  }
  return it->second;
}

// Doubles `hi` until the circle touches, then bisects. `hi` stays on the touching side, so the
// result errs slightly upwards: for a distance of 3 it goes 1, 2, 4, and 18 halvings leave an
// error of about 0.00002. Anything farther than 64 is reported as 64.
float DistanceToShape(const PlankShape& shape, const PlankPose& pose, Vec2 point) {
  if (ShapeContains(shape, pose, point)) return 0;
  float lo = 0, hi = 1;
  while (!ShapeOverlapsCircle(shape, pose, point, hi) && hi < 64) hi *= 2;
  for (int i = 0; i < 18; ++i) {
    float mid = (lo + hi) / 2;
    (ShapeOverlapsCircle(shape, pose, point, mid) ? hi : lo) = mid;
  }
  return hi;
}

// Bisects the radius, testing 32 rim points 11.25 degrees apart. `lo` stays on the fitting side,
// and depths are capped just under 4.
float DepthInShape(const PlankShape& shape, const PlankPose& pose, Vec2 point) {
  if (!ShapeContains(shape, pose, point)) return 0;
  auto fits = [&](float r) {
    for (int i = 0; i < 32; ++i) {
      float a = 2 * engine::kPi * i / 32;
      if (!ShapeContains(shape, pose, point + Vec2{std::cos(a), std::sin(a)} * r)) return false;
    }
    return true;
  };
  float lo = 0, hi = 4;
  for (int i = 0; i < 16; ++i) {
    float mid = (lo + hi) / 2;
    (fits(mid) ? lo : hi) = mid;
  }
  return lo;
}

bool ShapesClose(const PlankShape& a, const PlankPose& pa, const PlankShape& b, const PlankPose& pb, float clearance) {
  // Only points of `a` are sampled, so the reach grows by 0.075 to catch parts between samples: a
  // clearance of 0.05 tests at 0.125. Gaps slightly above the clearance can therefore count as
  // close.
  return ShapesCloseIn(a, pa, BoundsOf(a, pa), b, pb, BoundsOf(b, pb), clearance + kSampleReach);
}

float VisibleShare(const PlankShape& shape, const PlankPose& pose, const std::vector<const PlankShape*>& over,
                   const std::vector<PlankPose>& overPoses) {
  const auto& samples = ShapeSamples(shape.type, pose.scale);
  // Without samples there is nothing to divide by, and the plank counts as fully visible.
  if (samples.empty()) return 1;
  std::vector<Box> boxes;
  for (size_t i = 0; i < over.size(); ++i) boxes.push_back(BoundsOf(*over[i], overPoses[i]));
  int visible = 0;
  for (Vec2 s : samples) {
    Vec2 w = pose.ToWorld(s);
    bool covered = false;
    for (size_t i = 0; i < over.size() && !covered; ++i)
      covered = boxes[i].Contains(w, 0) && ShapeContains(*over[i], overPoses[i], w);
    visible += covered ? 0 : 1;
  }
  return static_cast<float>(visible) / static_cast<float>(samples.size());
}

// An empty list leaves min at 1e9 and max at -1e9, which makes PoseSetsClose answer false.
void PosesBounds(const PlankShape& shape, const std::vector<PlankPose>& poses, Vec2& min, Vec2& max) {
  Box all;
  for (const auto& p : poses) {
    Box b = BoundsOf(shape, p);
    all.Add(b.lo);
    all.Add(b.hi);
  }
  min = all.lo;
  max = all.hi;
}

std::vector<PlankPose> SwingPoses(const PlankShape& shape, const PlankPose& rest, Vec2 holeLocal, Vec2 pivot,
                                  float amplitudeDeg) {
  float reach = 0.1f;
  // The farthest sample moves most per degree, so it governs the step. Measured at rest, which
  // presumes the hole already lies on the pivot there; the 0.1 floor keeps the division below
  // finite.
  for (Vec2 s : ShapeSamples(shape.type, rest.scale)) reach = std::max(reach, Vec2::Distance(rest.ToWorld(s), pivot));
  // Consecutive poses move no point by more than one sample spacing.
  float step = std::min(3.0f, kSampleSpacing / reach * engine::kRad2Deg);
  float amplitude = std::min(amplitudeDeg, 180.0f);
  // With a reach of 2 the step is 0.05 rad, or 2.86 degrees; an amplitude of 90 then needs 63
  // intervals, hence 64 poses. At least one interval avoids dividing by zero when the amplitude is
  // 0.
  int count = std::max(1, static_cast<int>(std::ceil(2 * amplitude / step)));
  std::vector<PlankPose> poses;
  for (int i = 0; i <= count; ++i) {
    float deg = rest.rotationDeg - amplitude + 2 * amplitude * i / count;
    // Puts the turned hole exactly on the pivot. `holeLocal` is turned but not scaled here, so it
    // is an offset at the plank's placed size.
    poses.push_back({pivot - holeLocal.Rotated(deg), deg, rest.scale});
  }
  return poses;
}

bool FallComesClose(const PlankShape& a, const PlankPose& start, const PlankShape& b, const std::vector<PlankPose>& bs,
                    float clearance) {
  // Columns of the falling plank: the highest point in each; whatever of b lies lower in a column
  // (give or take the clearance) is in the way.
  const float width = 0.05f;
  float reach = clearance + kSampleReach;
  Box ba = BoundsOf(a, start);
  int first = static_cast<int>(std::floor((ba.lo.x - reach) / width));
  int last = static_cast<int>(std::floor((ba.hi.x + reach) / width));
  // Columns no sample reaches keep -1e9, so nothing in them can count as being below the plank.
  std::vector<float> top(static_cast<size_t>(last - first + 1), -1e9f);
  // Each sample also raises its neighbours' tops, giving the sideways clearance: a reach of 0.125
  // spreads over 3 columns either way.
  int spread = static_cast<int>(std::ceil(reach / width));
  for (Vec2 s : ShapeSamples(a.type, start.scale)) {
    Vec2 w = start.ToWorld(s);
    int c = static_cast<int>(std::floor(w.x / width));
    for (int k = std::max(first, c - spread); k <= std::min(last, c + spread); ++k)
      top[k - first] = std::max(top[k - first], w.y);
  }
  for (const auto& pb : bs) {
    Box bb = BoundsOf(b, pb);
    // Skips poses off to the side or wholly above. There is no test for being too far below, since
    // the fall has no end.
    if (bb.hi.x < ba.lo.x - reach || bb.lo.x > ba.hi.x + reach || bb.lo.y > ba.hi.y + reach) continue;
    for (Vec2 s : ShapeSamples(b.type, pb.scale)) {
      Vec2 w = pb.ToWorld(s);
      int c = static_cast<int>(std::floor(w.x / width));
      if (c < first || c > last) continue;
      // With a top of 2.0 and a reach of 0.125, a sample at 2.1 is in the way and one at 2.2 is
      // not.
      if (w.y < top[c - first] + reach) return true;
    }
  }
  return false;
}

bool PosesNearDisc(const PlankShape& shape, const std::vector<PlankPose>& poses, Vec2 centre, float radius,
                   float clearance) {
  // Consecutive poses of a sweep move no point by more than a sample spacing; half of it may fall
  // between two of them.
  float reach = radius + clearance + kSampleSpacing / 2;
  for (const auto& pose : poses) {
    Box b = BoundsOf(shape, pose);
    // Tests the shape itself rather than its samples, so kSampleReach is not needed.
    if (b.Contains(centre, reach) && ShapeOverlapsCircle(shape, pose, centre, reach)) return true;
  }
  return false;
}

bool FallNearDisc(const PlankShape& shape, const PlankPose& start, Vec2 centre, float radius, float clearance) {
  float reach = radius + clearance;
  Box b = BoundsOf(shape, start);
  if (centre.x < b.lo.x - reach || centre.x > b.hi.x + reach || centre.y - reach > b.hi.y) return false;
  // Only the part of the plank above the disc's lowest point can come down onto it.
  for (Vec2 s : ShapeSamples(shape.type, start.scale)) {
    Vec2 w = start.ToWorld(s);
    // For radius 0.2 and clearance 0.05, a sample counts when it is within 0.325 of the centre
    // sideways and higher than 0.325 below it.
    if (std::fabs(w.x - centre.x) < reach + kSampleReach && w.y + kSampleReach > centre.y - reach) return true;
  }
  return false;
}

bool PoseSetsClose(const PlankShape& a, const std::vector<PlankPose>& as, const PlankShape& b,
                   const std::vector<PlankPose>& bs, float clearance) {
  Vec2 alo, ahi, blo, bhi;
  PosesBounds(a, as, alo, ahi);
  PosesBounds(b, bs, blo, bhi);
  Box ba{alo, ahi}, bb{blo, bhi};
  const float reach = clearance + kSampleReach;
  if (!ba.Near(bb, reach)) return false;
  // Each pose's box once, not once a pair.
  std::vector<Box> boxesA, boxesB;
  for (const auto& pa : as) boxesA.push_back(BoundsOf(a, pa));
  for (const auto& pb : bs) boxesB.push_back(BoundsOf(b, pb));
  for (size_t i = 0; i < as.size(); ++i) {
    // One pose of `a` against the bounds of all of `b` saves the whole inner loop when they are
    // apart.
    if (!boxesA[i].Near(bb, reach)) continue;
    for (size_t j = 0; j < bs.size(); ++j)
      if (ShapesCloseIn(a, as[i], boxesA[i], b, bs[j], boxesB[j], reach)) return true;
  }
  return false;
}

float BoardCoverage(const std::vector<const PlankShape*>& shapes, const std::vector<PlankPose>& poses) {
  // Cell centres of a 0.1 grid over the board.
  constexpr float kCell = 0.1f;
  int covered = 0, cells = 0;
  for (float y = kBoardMin.y + kCell / 2; y < kBoardMax.y; y += kCell)
    for (float x = kBoardMin.x + kCell / 2; x < kBoardMax.x; x += kCell, ++cells)
      for (size_t i = 0; i < shapes.size(); ++i)
        if (ShapeContains(*shapes[i], poses[i], {x, y})) {
          // Stops at the first plank found, so a cell under several overlapping planks counts
          // once.
          ++covered;
          break;
        }
  return cells ? static_cast<float>(covered) / static_cast<float>(cells) : 0.0f;
}

}  // namespace levelkit
