#include "tools/levelkit/layout_check.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "puzzle/level/board_geometry.h"
#include "tools/levelkit/layout_geometry.h"
#include "tools/levelkit/solver.h"

using engine::Vec2;

namespace levelkit {

namespace {

std::string PlankName(const StageModel& m, int p) {
  return "plank " + std::to_string(p) + " (" + std::string(PlankTypeName(m.PlankData(p).plankType)) + ")";
}

bool Inside(Vec2 lo, Vec2 hi, Vec2 areaMin, Vec2 areaMax) {
  return lo.x >= areaMin.x && lo.y >= areaMin.y && hi.x <= areaMax.x && hi.y <= areaMax.y;
}

// How far below the board's edge a hanging plank may reach (it stays in view).
constexpr float kHangBelowBoard = 1.5f;

// A value near a threshold of the hole test gives a different answer in the real physics.
bool NearEdge(float value, float threshold, float margin) { return std::fabs(value - threshold) < margin; }

// Held by this hole alone the plank has no resting angle: its centre of mass is on the hole.
bool Balanced(const StageModel& m, int p, int hole) {
  const PlankShape& s = m.Shape(p);
  const PlankLevelData& d = m.PlankData(p);
  Vec2 centre{s.centroid.x * d.scale.x, s.centroid.y * d.scale.y};
  return Vec2::Distance(centre, d.screwsPositions[hole].xy()) < 0.1f;
}

// A disc with holes only at its centre looks and tests the same at any angle.
bool TurnsFreely(const StageModel& m, int p) {
  const PlankShape& s = m.Shape(p);
  if (s.kind != PlankShape::Kind::Disc) return false;
  for (const auto& h : m.PlankData(p).screwsPositions)
    if (h.xy().Length() > 0.02f) return false;
  return true;
}

// What the game's physics gives a plank left on one screw (puzzle/board/plank_behavior.cpp and the
// default skin): a torque for one fixed step in a random direction, against angular damping and
// gravity, with a density of 1 on every collider piece.
constexpr float kKickTorque = 100.0f;
constexpr float kPhysicsStep = 1.0f / 60.0f;
constexpr float kPlankAngularDamping = 2.0f;
constexpr float kGravity = 9.81f;

// Mass, centre of mass and moment of inertia about `pivot`, of the plank's pieces as the physics
// sums them (pieces overlap and each counts whole), in the plank's own frame, scaled.
struct PivotMass {
  float mass = 0;
  Vec2 centre;
  float inertia = 0;
};

PivotMass MassAbout(const PlankShape& shape, Vec2 scale, Vec2 pivot) {
  PivotMass out;
  Vec2 moment{0, 0};
  // A stretched stroke plank's pieces are laid out at its scale (the caps stay round).
  const bool stretched = StretchedStrokes(shape, scale);
  const std::vector<ConvexPiece> pieces = stretched ? StretchedPieces(shape, scale) : std::vector<ConvexPiece>{};
  if (stretched) scale = {1, 1};
  for (const ConvexPiece& piece : stretched ? pieces : shape.pieces) {
    if (piece.radius > 0) {
      float r = piece.radius * std::sqrt(std::fabs(scale.x * scale.y));
      Vec2 c = Vec2{piece.centre.x * scale.x, piece.centre.y * scale.y} - pivot;
      float m = engine::kPi * r * r;
      out.mass += m;
      moment = moment + c * m;
      out.inertia += m * (0.5f * r * r + Vec2::Dot(c, c));
      continue;
    }
    const size_t n = piece.points.size();
    for (size_t i = 0; i < n; ++i) {
      Vec2 a = Vec2{piece.points[i].x * scale.x, piece.points[i].y * scale.y} - pivot;
      Vec2 b = Vec2{piece.points[(i + 1) % n].x * scale.x, piece.points[(i + 1) % n].y * scale.y} - pivot;
      float cross = std::fabs(a.x * b.y - a.y * b.x);
      float m = 0.5f * cross;
      out.mass += m;
      moment = moment + (a + b) * (m / 3.0f);
      out.inertia += cross / 12.0f * (Vec2::Dot(a, a) + Vec2::Dot(a, b) + Vec2::Dot(b, b));
    }
  }
  if (out.mass > 0) out.centre = moment * (1.0f / out.mass);
  return out;
}

// Steps a plank standing on its pivot as the physics does, `lean` radians from upright (positive
// leans towards +angle), kicked with angular speed `kick`: the side it falls to (+1 or -1).
int FallSide(float lean, float kick, float gravityOverInertia) {
  float angle = lean, speed = kick;
  for (int step = 0; step < 600 && std::fabs(angle) < engine::kPi / 2; ++step) {
    speed += kPhysicsStep * gravityOverInertia * std::sin(angle);
    speed /= 1.0f + kPhysicsStep * kPlankAngularDamping;
    angle += kPhysicsStep * speed;
  }
  return angle < 0 ? -1 : 1;
}

}  // namespace

bool CheckStaticLayout(const StageData& stage, const StageModel& model, const LayoutRules& rules,
                       std::vector<std::string>* issues) {
  bool ok = true;
  auto fail = [&](const std::string& why) {
    ok = false;
    if (issues) issues->push_back(why);
  };
  const int nb = model.BaseHoleCount(), np = model.PlankCount();
  for (int i = 0; i < nb; ++i)
    for (int j = i + 1; j < nb; ++j)
      if (Vec2::Distance(model.BaseHole(i), model.BaseHole(j)) < rules.minBaseHoleGap)
        fail("base holes " + std::to_string(i) + " and " + std::to_string(j) + " are too close");
  for (int i = 0; i < nb; ++i) {
    Vec2 b = model.BaseHole(i);
    if (b.x < rules.areaMin.x || b.y < rules.areaMin.y || b.x > rules.areaMax.x || b.y > rules.areaMax.y)
      fail("base hole " + std::to_string(i) + " is off the board");
  }
  if (!model.FallingAtStart().empty()) fail(PlankName(model, model.FallingAtStart()[0]) + " has no screw");

  std::vector<PlankPose> authored;
  for (int p = 0; p < np; ++p) authored.push_back(AuthoredPose(model.PlankData(p)));
  for (int p = 0; p < np; ++p) {
    const PlankShape& shape = model.Shape(p);
    const PlankLevelData& data = model.PlankData(p);
    Vec2 lo, hi;
    ShapeWorldBounds(shape, authored[p], lo, hi);
    if (!Inside(lo, hi, rules.areaMin, rules.areaMax)) fail(PlankName(model, p) + " is off the board");
    for (int q = p + 1; q < np; ++q)
      if (model.PlankData(q).plankLayer == data.plankLayer &&
          ShapesClose(shape, authored[p], model.Shape(q), authored[q], rules.sameLayerGap))
        fail(PlankName(model, p) + " touches " + PlankName(model, q) + " of its layer");
    std::vector<const PlankShape*> over;
    std::vector<PlankPose> overPoses;
    for (int q = 0; q < np; ++q) {
      if (model.PlankData(q).plankLayer <= data.plankLayer) continue;
      over.push_back(&model.Shape(q));
      overPoses.push_back(authored[q]);
    }
    if (VisibleShare(shape, authored[p], over, overPoses) < rules.minVisibleShare)
      fail(PlankName(model, p) + " is mostly hidden by higher planks");
    // The rim around each hole must lie on the plank, else the hole looks cut into the air.
    for (size_t k = 0; k < data.screwsPositions.size(); ++k) {
      Vec2 at = HoleWorld(authored[p], data.screwsPositions[k].xy());
      if (DepthInShape(shape, authored[p], at) < kPlankHoleRimRadius - 1e-3f)
        fail(PlankName(model, p) + " hole " + std::to_string(k) + " sits on the plank's edge");
    }
    // Held by one screw: it must already hang at rest below it.
    const PlankState& st = model.Initial().planks[p];
    if (std::popcount(st.engaged) == 1) {
      const PlankPose& rest = model.Pose(p, st.pose).pose;
      if (Vec2::Distance(rest.position, authored[p].position) > 0.01f ||
          std::fabs(NormalizeDegrees(rest.rotationDeg - authored[p].rotationDeg)) > 0.5f)
        fail(PlankName(model, p) + " hangs from one screw but not at rest");
    }
  }
  // Every base hole is clearly free, clearly under a plank, or under a hole of each plank over it.
  for (int i = 0; i < nb; ++i) {
    Vec2 b = model.BaseHole(i);
    for (int p = 0; p < np; ++p) {
      const PlankShape& shape = model.Shape(p);
      bool holeHere = false;
      for (const auto& h : model.PlankData(p).screwsPositions)
        holeHere = holeHere || Vec2::Distance(HoleWorld(authored[p], h.xy()), b) <= 0.02f;
      if (holeHere) continue;
      float d = DistanceToShape(shape, authored[p], b);
      if (d > 0 && d < rules.freeHoleGap) fail("base hole " + std::to_string(i) + " sits on the edge of " + PlankName(model, p));
      if (d == 0 && DepthInShape(shape, authored[p], b) < rules.coveredHoleDepth)
        fail("base hole " + std::to_string(i) + " sits on the edge of " + PlankName(model, p));
      // A screw shows on top: every plank over it must bring its own hole.
      if (stage.holePositions[i].hasScrew && d < kBaseHoleColliderRadius)
        fail("the screw in base hole " + std::to_string(i) + " sits under " + PlankName(model, p));
    }
  }
  return ok;
}

bool MotionCheck::Fail(std::string why) {
  issue_ = std::move(why);
  return false;
}

bool MotionCheck::CheckPose(int p, int pose) {
  if (posesChecked_.size() <= static_cast<size_t>(p)) posesChecked_.resize(model_.PlankCount());
  auto& seen = posesChecked_[p];
  if (seen.size() <= static_cast<size_t>(pose)) seen.resize(model_.PoseCount(p), 0);
  if (seen[pose]) return true;
  seen[pose] = 1;
  const PoseInfo& pi = model_.Pose(p, pose);
  const PlankShape& shape = model_.Shape(p);
  if (pi.balanced && !TurnsFreely(model_, p)) return Fail(PlankName(model_, p) + " can hang balanced on its pivot");
  if (pi.pivotHole >= 0 && pose != 0) {
    Vec2 lo, hi;
    ShapeWorldBounds(shape, pi.pose, lo, hi);
    // Hanging over the board's lower edge is allowed: the catcher only takes planks that fly.
    if (!Inside(lo, hi, {kBoardMin.x, kBoardMin.y - kHangBelowBoard}, kBoardMax))
      return Fail(PlankName(model_, p) + " hangs off the board");
  }
  const float turn = rules_.restAngleToleranceDeg * engine::kDeg2Rad;
  const float r = model_.TestRadius();
  for (int j = 0; j < model_.BaseHoleCount(); ++j) {
    Vec2 b = model_.BaseHole(j);
    float lever = pi.pivotBase >= 0 ? Vec2::Distance(model_.BaseHole(pi.pivotBase), b) : 0;
    float margin = rules_.testMargin + lever * turn;
    if (NearEdge(DistanceToShape(shape, pi.pose, b), r, margin))
      return Fail(PlankName(model_, p) + " lies on the edge of base hole " + std::to_string(j));
    for (size_t k = 0; k < pi.holeWorld.size(); ++k) {
      if (static_cast<int>(k) == pi.pivotHole) continue;
      float h = Vec2::Distance(pi.holeWorld[k], b);
      if (NearEdge(h, kHoleMatchDistance, margin) || NearEdge(h, r + kPlankHoleColliderRadius, margin))
        return Fail(PlankName(model_, p) + " hole " + std::to_string(k) + " half matches base hole " + std::to_string(j));
    }
  }
  return true;
}

bool MotionCheck::TopplesByChance(int p, int fromPose, int pivotHole) const {
  if (!rules_.uprightEitherWay) return false;
  const PoseInfo& from = model_.Pose(p, fromPose);
  const Vec2 scale = from.pose.scale;
  const Vec2 hole = model_.PlankData(p).screwsPositions[pivotHole].xy();
  PivotMass pm = MassAbout(model_.Shape(p), scale, hole);
  if (pm.mass <= 0 || pm.inertia <= 0) return false;
  // The centre of mass relative to the pivot on the board.
  Vec2 arm = pm.centre.Rotated(from.pose.rotationDeg);
  float length = arm.Length();
  if (length < 1e-4f || arm.y <= 0) return false;  // below the pivot gravity settles it
  if (std::fabs(arm.x) < rules_.uprightLeanShare * length) return true;
  // Leaning by `lean` from upright towards -x; a kick against the lean must not carry it over.
  float lean = std::atan2(-arm.x, arm.y);
  float kick = kKickTorque * kPhysicsStep / pm.inertia * rules_.toppleKickFactor;
  float pull = pm.mass * kGravity * length / pm.inertia;
  int side = lean < 0 ? -1 : 1;
  return FallSide(lean, -side * kick, pull) != side;
}

bool MotionCheck::RestsOnScrew(int p, int fromPose, int toPose, int pivotHole) const {
  return toPose != model_.Pose(p, fromPose).hangPose[pivotHole] && toPose != fromPose;
}

std::vector<PlankPose> MotionCheck::SwingSpan(int p, int fromPose, int toPose, int pivotHole, float back, float past) const {
  const PoseInfo& from = model_.Pose(p, fromPose);
  const PoseInfo& to = model_.Pose(p, toPose);
  Vec2 hole = model_.PlankData(p).screwsPositions[pivotHole].xy();
  Vec2 pivot = to.holeWorld[pivotHole];
  if (Balanced(model_, p, pivotHole) || TopplesByChance(p, fromPose, pivotHole))
    return SwingPoses(model_.Shape(p), to.pose, hole, pivot, 180.0f);
  float turned = NormalizeDegrees(to.pose.rotationDeg - from.pose.rotationDeg);
  float dir = turned < 0 ? -1.0f : 1.0f;
  float lo = -back, hi = std::fabs(turned) + past;
  PlankPose mid = to.pose;
  mid.rotationDeg = from.pose.rotationDeg + dir * (lo + hi) / 2;
  mid.position = pivot - hole.Rotated(mid.rotationDeg);
  return SwingPoses(model_.Shape(p), mid, hole, pivot, (hi - lo) / 2);
}

const std::vector<PlankPose>& MotionCheck::SweepOf(int p, int fromPose, int toPose, int pivotHole) {
  auto key = std::make_tuple(p, fromPose, toPose, pivotHole);
  auto it = sweeps_.find(key);
  if (it != sweeps_.end()) return it->second;
  std::vector<PlankPose> poses;
  if (RestsOnScrew(p, fromPose, toPose, pivotHole)) {
    // Stopped by a screw: from a kick backwards up to where it rests, never beyond.
    poses = SwingSpan(p, fromPose, toPose, pivotHole, rules_.kickDeg, 0);
  } else {
    const PoseInfo& from = model_.Pose(p, fromPose);
    const PoseInfo& to = model_.Pose(p, toPose);
    float turned = std::fabs(NormalizeDegrees(to.pose.rotationDeg - from.pose.rotationDeg));
    float amplitude = Balanced(model_, p, pivotHole) || TopplesByChance(p, fromPose, pivotHole)
                          ? 180.0f
                          : turned + rules_.swingOvershootDeg;
    poses = SwingPoses(model_.Shape(p), to.pose, model_.PlankData(p).screwsPositions[pivotHole].xy(),
                       to.holeWorld[pivotHole], amplitude);
  }
  return sweeps_.emplace(key, std::move(poses)).first->second;
}

const std::vector<PlankPose>& MotionCheck::ScrewSweepOf(int p, int fromPose, int toPose, int pivotHole) {
  if (RestsOnScrew(p, fromPose, toPose, pivotHole)) return SweepOf(p, fromPose, toPose, pivotHole);
  auto key = std::make_tuple(p, fromPose, toPose, pivotHole);
  auto it = screwSweeps_.find(key);
  if (it != screwSweeps_.end()) return it->second;
  // To its free resting angle: a kick backwards, the way down, and a little past the resting angle
  // (a screw further on only bounces it back to rest).
  auto poses = SwingSpan(p, fromPose, toPose, pivotHole, rules_.kickDeg, rules_.restClearDeg);
  return screwSweeps_.emplace(key, std::move(poses)).first->second;
}

bool MotionCheck::Visit(const SolverState&, ScrewMove, const SolverState& after, const std::vector<PlankEffect>& effects) {
  for (int p = 0; p < model_.PlankCount(); ++p)
    if (!after.planks[p].Gone() && !CheckPose(p, after.planks[p].pose)) return false;
  for (const PlankEffect& e : effects) {
    if (e.change == PlankChange::Swings && Balanced(model_, e.plank, e.pivotHole) && !TurnsFreely(model_, e.plank))
      return Fail(PlankName(model_, e.plank) + " can hang balanced on its pivot");
    // Either way it topples it ends hanging straight below, over either half of the circle (the
    // sweeps below take both); a screw it would rest against on one side makes the end a toss.
    if (e.change == PlankChange::Swings && RestsOnScrew(e.plank, e.fromPose, e.toPose, e.pivotHole) &&
        TopplesByChance(e.plank, e.fromPose, e.pivotHole))
      return Fail(PlankName(model_, e.plank) + " stands upright on its pivot and may topple either way");
    const int layer = model_.PlankData(e.plank).plankLayer;
    // A fall may meet one screw, well to one side of its centre of mass: it tips off it and goes on
    // down, over a wider path.
    int tipsOff = -1;
    if (e.change == PlankChange::Falls && !rules_.screwsStopSwings) {
      // Every screw in the way refuses the board.
      const PoseInfo& from = model_.Pose(e.plank, e.fromPose);
      for (int b = 0; b < model_.BaseHoleCount(); ++b)
        if ((after.occupied >> b & 1) && FallNearDisc(model_.Shape(e.plank), from.pose, model_.BaseHole(b),
                                                      kScrewColliderRadius, rules_.motionGap))
          return Fail(PlankName(model_, e.plank) + " falls onto the screw in base hole " + std::to_string(b));
    } else if (e.change == PlankChange::Falls) {
      int blocked = -1;
      tipsOff = FallTip(e.plank, e.fromPose, after.occupied, &blocked);
      if (blocked >= 0) return Fail(PlankName(model_, e.plank) + " falls onto the screw in base hole " + std::to_string(blocked));
    }
    const bool tips = tipsOff >= 0;
    for (int q = 0; q < model_.PlankCount(); ++q) {
      if (q == e.plank || after.planks[q].Gone() || model_.PlankData(q).plankLayer != layer) continue;
      // Q either swings in the same move or stays where it is.
      int qFrom = after.planks[q].pose, qTo = qFrom, qSwings = 0, qPivot = 0;
      for (const PlankEffect& o : effects) {
        if (o.plank == q && o.change == PlankChange::Swings) {
          qFrom = o.fromPose;
          qTo = o.toPose;
          qSwings = 1;
          qPivot = o.pivotHole;
        }
      }
      // Planks below 64, poses below 512 and holes below 16 (the model's limits) pack into one key.
      uint64_t key = uint64_t(e.plank) | uint64_t(e.change == PlankChange::Falls) << 6 | uint64_t(e.fromPose) << 7 |
                     uint64_t(e.toPose) << 16 | uint64_t(q) << 25 | uint64_t(qSwings) << 31 | uint64_t(qFrom) << 32 |
                     uint64_t(qTo) << 41 | uint64_t(std::max(0, e.pivotHole)) << 50 | uint64_t(qPivot) << 54 |
                     uint64_t(tips) << 58;
      auto it = clashes_.find(key);
      bool clash;
      if (it != clashes_.end()) {
        clash = it->second;
      } else {
        std::vector<PlankPose> qPoses =
            qSwings ? SweepOf(q, qFrom, qTo, qPivot) : std::vector<PlankPose>{model_.Pose(q, qTo).pose};
        if (e.change == PlankChange::Falls)
          clash = FallComesClose(model_.Shape(e.plank), model_.Pose(e.plank, e.fromPose).pose, model_.Shape(q), qPoses,
                                 rules_.motionGap + (tips ? rules_.tipGap : 0));
        else
          clash = PoseSetsClose(model_.Shape(e.plank), SweepOf(e.plank, e.fromPose, e.toPose, e.pivotHole),
                                model_.Shape(q), qPoses, rules_.motionGap);
        clashes_[key] = clash;
      }
      if (clash)
        return Fail(PlankName(model_, e.plank) + (e.change == PlankChange::Falls ? " falls onto " : " swings into ") +
                    PlankName(model_, q));
    }
    if (e.change == PlankChange::Falls) continue;  // its screws were seen above
    // Screws are solid to every plank but those they pin: none may stand in the way of a swing, but
    // the one it comes to rest against.
    uint64_t ignored = 0;
    const PoseInfo& rest = model_.Pose(e.plank, e.toPose);
    if (rest.nearestBase[e.pivotHole] >= 0) ignored |= uint64_t{1} << rest.nearestBase[e.pivotHole];
    if (!rules_.screwsStopSwings) {
      for (int b = 0; b < model_.BaseHoleCount(); ++b)
        if ((after.occupied >> b & 1) && !(ignored >> b & 1) && SwingMeetsScrew(e, b, false))
          return Fail(PlankName(model_, e.plank) + " swings into the screw in base hole " + std::to_string(b));
      continue;
    }
    if (RestsOnScrew(e.plank, e.fromPose, e.toPose, e.pivotHole)) {
      // The screw it rests on must hold it clearly short of its free resting angle.
      const PoseInfo& from = model_.Pose(e.plank, e.fromPose);
      const PoseInfo& hang = model_.Pose(e.plank, from.hangPose[e.pivotHole]);
      if (std::fabs(NormalizeDegrees(hang.pose.rotationDeg - rest.pose.rotationDeg)) < rules_.restClearDeg)
        return Fail(PlankName(model_, e.plank) + " comes to rest against a screw just short of hanging free");
      for (auto [screw, pose] : from.stops[e.pivotHole])
        if (pose == e.toPose) ignored |= uint64_t{1} << screw;
    }
    for (int b = 0; b < model_.BaseHoleCount(); ++b) {
      if (!(after.occupied >> b & 1) || (ignored >> b & 1)) continue;
      if (SwingMeetsScrew(e, b, true))
        return Fail(PlankName(model_, e.plank) + " swings into the screw in base hole " + std::to_string(b));
    }
  }
  return true;
}

bool MotionCheck::SwingMeetsScrew(const PlankEffect& e, int b, bool screwSweep) {
  // Planks below 64, poses below 512, holes below 16 and base holes below 64 pack into one key.
  uint64_t key = uint64_t(e.plank) | uint64_t(e.fromPose) << 6 | uint64_t(e.toPose) << 15 | uint64_t(e.pivotHole) << 24 |
                 uint64_t(b) << 28 | uint64_t(screwSweep) << 34;
  auto it = screwHits_.find(key);
  if (it != screwHits_.end()) return it->second;
  const auto& poses = screwSweep ? ScrewSweepOf(e.plank, e.fromPose, e.toPose, e.pivotHole)
                                 : SweepOf(e.plank, e.fromPose, e.toPose, e.pivotHole);
  bool hit = PosesNearDisc(model_.Shape(e.plank), poses, model_.BaseHole(b), kScrewColliderRadius, rules_.motionGap);
  screwHits_.emplace(key, hit);
  return hit;
}

int MotionCheck::FallTip(int p, int fromPose, uint64_t occupied, int* blocked) const {
  const PoseInfo& from = model_.Pose(p, fromPose);
  const PlankShape& shape = model_.Shape(p);
  std::vector<int> met;
  for (int b = 0; b < model_.BaseHoleCount(); ++b) {
    if (!(occupied >> b & 1)) continue;
    if ((from.leansOn >> b & 1) || FallNearDisc(shape, from.pose, model_.BaseHole(b), kScrewColliderRadius, rules_.motionGap))
      met.push_back(b);
  }
  if (met.empty()) return -1;
  Vec2 centre = from.pose.ToWorld(shape.centroid);
  if (met.size() > 1 || std::fabs(centre.x - model_.BaseHole(met[0]).x) < rules_.tipOffset) {
    *blocked = met[0];
    return -1;
  }
  for (int b = 0; b < model_.BaseHoleCount(); ++b) {
    if (b == met[0] || !(occupied >> b & 1)) continue;
    if (FallNearDisc(shape, from.pose, model_.BaseHole(b), kScrewColliderRadius, rules_.motionGap + rules_.tipGap)) {
      *blocked = b;
      return -1;
    }
  }
  return met[0];
}

std::string FirstMotionIssue(const StageModel& model, const LayoutRules& rules, size_t maxStates) {
  MotionCheck motion(model, rules);
  if (!motion.Visit(model.Initial(), {}, model.Initial(), {})) return motion.Issue();
  ExploreResult ex = Explore(model, maxStates, [&](const SolverState& a, ScrewMove m, const SolverState& b,
                                                   const std::vector<PlankEffect>& e) { return motion.Visit(a, m, b, e); });
  if (!motion.Issue().empty()) return motion.Issue();
  return ex.complete ? "" : "too large";
}

}  // namespace levelkit
