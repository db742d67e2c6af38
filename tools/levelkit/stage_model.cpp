/*
 * Turns a stage into tables of plank poses, so that a screw move can be tested and applied by
 * lookup rather than by physics. The constructor stores each plank's authored pose, CloseHangPoses
 * follows the swings from there until no new pose appears or the cap is hit, and RebuildReach
 * lists which planks can ever lie over a base hole. Accepts and ApplyWithPins then work on a
 * SolverState that holds only bit masks and pose indices. Poses are only appended, so an index
 * held by a state stays valid when StateFromLive adds more.
 */
#include "tools/levelkit/stage_model.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/log.h"
#include "puzzle/level/board_geometry.h"
#include "tools/levelkit/layout_geometry.h"

using engine::Vec2;

namespace levelkit {

namespace {
// A hole is taken to be held by the screw at the nearest base hole within this distance. Holes a
// screw pins lie within 0.1 of the first hole of the test, so within 0.2 of the base hole.
constexpr float kPinnedReach = 0.25f;
// Below this lever the centre of mass is (almost) on the pivot and gravity sets no angle.
constexpr float kBalancedLever = 0.1f;
// A screw this much beyond the resting gap still counts as touching the plank.
constexpr float kLeanReach = 0.03f;

// i must be 0 to 63: a shift by 64 or more is undefined.
uint64_t Bit(int i) { return uint64_t{1} << i; }

// Goes the short way round the circle: 179 and -179 differ by 358, which normalizes to -2, so the
// gap is 2.
float AngleGap(float a, float b) { return std::fabs(NormalizeDegrees(a - b)); }
}  // namespace

// The result lies in (-180, 180], so -180 becomes 180 and -270 becomes 90. One correction is
// enough because fmod leaves a value strictly between -360 and 360.
float NormalizeDegrees(float deg) {
  float d = std::fmod(deg, 360.0f);
  if (d <= -180.0f) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return d;
}

Vec2 HoleWorld(const PlankPose& pose, Vec2 local) { return pose.position + local.Rotated(pose.rotationDeg); }

PlankPose AuthoredPose(const PlankLevelData& p) {
  return {p.position.xy(), NormalizeDegrees(p.rotation.z), {p.scale.x, p.scale.y}};
}

StageModel::StageModel(const StageData& stage, float holeVisibleAmount)
    : testRadius_(kBaseHoleColliderRadius * holeVisibleAmount) {
  for (const auto& h : stage.holePositions) baseHoles_.push_back(h.position.xy());
  planks_ = stage.planksData;
  // The limits must be checked before any mask is built, since base holes and plank holes become
  // bit positions. A stage that fails is left with valid_ false and without an initial state or
  // reach lists.
  if (BaseHoleCount() > kMaxBaseHoles || PlankCount() > kMaxPlanks) {
    engine::Log::Error("[Level Solver]: the stage has more base holes or planks than the solver packs");
    valid_ = false;
    return;
  }
  for (const auto& p : planks_) {
    if (p.screwsPositions.size() > kMaxPlankHoles) {
      engine::Log::Error("[Level Solver]: a plank has more holes than the solver packs");
      valid_ = false;
      return;
    }
    // Only the address is kept, so the shape ShapeOf refers to has to outlive the model.
    shapes_.push_back(&ShapeOf(p.plankType));
  }
  poses_.resize(planks_.size());
  // The authored pose gets index 0 for each plank. The pin search and the RestPose call below rely
  // on that.
  for (int p = 0; p < PlankCount(); ++p) AddPose(p, {AuthoredPose(planks_[p])});

  initial_.planks.assign(planks_.size(), {});
  std::vector<std::vector<int>> pinBase(planks_.size(), std::vector<int>(kMaxPlankHoles, -1));
  for (int i = 0; i < BaseHoleCount(); ++i) {
    if (!stage.holePositions[i].hasScrew) continue;
    initial_.occupied |= Bit(i);
    for (int p = 0; p < PlankCount(); ++p) {
      const PoseInfo& pi = poses_[p][0];
      for (size_t k = 0; k < pi.holeWorld.size(); ++k) {
        if (Vec2::Distance(pi.holeWorld[k], baseHoles_[i]) <= kHoleMatchDistance) {
          initial_.planks[p].engaged |= static_cast<uint16_t>(1u << k);
          pinBase[p][k] = i;
          // One screw engages at most one hole of a given plank, the first in range, but the outer
          // loop goes on so that it can pin several planks at once.
          break;
        }
      }
    }
  }
  // Hang poses must exist before RestPose is asked for one. A plank with no pins keeps the default
  // PlankState, the same value ApplyWithPins gives a plank that falls.
  for (int p = 0; p < PlankCount(); ++p) {
    uint16_t e = initial_.planks[p].engaged;
    CloseHangPoses(p);
    if (e == 0) {
      fallingAtStart_.push_back(p);
    } else if (std::popcount(e) == 1) {
      // A plank held by one screw from the start swings down and rests below it (or on a screw).
      int k = std::countr_zero(e);
      int idx = RestPose(p, 0, k, initial_.occupied);
      // Authored already hanging at rest: the authored pose is that hanging pose.
      PoseInfo& rest = poses_[p][idx];
      if (rest.pivotHole < 0) {
        rest.pivotHole = k;
        rest.pivotBase = pinBase[p][k];
        rest.balanced = HangFrom(p, rest.pose, k, pinBase[p][k]).balanced;
      }
      initial_.planks[p].pose = static_cast<uint16_t>(idx);
    }
  }
  RebuildReach();
}

// Computes where a plank comes to rest when it hangs freely from one hole, ignoring other screws.
// The rotation points the lever from hole to centroid along -y: a lever of (1, 0) has angle 0 and
// gives -90, while (-1, 0) has angle 180 and gives -270, normalized to 90. A balanced plank keeps
// its angle. The position is then solved so that the hole lands exactly on the base hole.
StageModel::Candidate StageModel::HangFrom(int plank, const PlankPose& from, int hole, int base) const {
  const PlankShape& shape = *shapes_[plank];
  Vec2 local = planks_[plank].screwsPositions[hole].xy();
  Vec2 centre{shape.centroid.x * from.scale.x, shape.centroid.y * from.scale.y};
  Vec2 lever = centre - local;
  Candidate c;
  c.pivotHole = hole;
  c.pivotBase = base;
  float deg = from.rotationDeg;
  if (lever.Length() < kBalancedLever) {
    c.balanced = true;
  } else {
    deg = -90.0f - std::atan2(lever.y, lever.x) * engine::kRad2Deg;
  }
  c.pose.rotationDeg = NormalizeDegrees(deg);
  c.pose.scale = from.scale;
  c.pose.position = baseHoles_[base] - local.Rotated(c.pose.rotationDeg);
  return c;
}

// Both tolerances must hold on their own. Among the matches the lowest score wins, with one degree
// weighing as much as 0.01 of distance, and -1 means no match.
int StageModel::FindPose(int plank, const PlankPose& pose, float posTolerance, float degTolerance) const {
  const auto& list = poses_[plank];
  int best = -1;
  float bestScore = 1e9f;
  for (size_t i = 0; i < list.size(); ++i) {
    float d = Vec2::Distance(list[i].pose.position, pose.position);
    float a = AngleGap(list[i].pose.rotationDeg, pose.rotationDeg);
    if (d <= posTolerance && a <= degTolerance && d + a * 0.01f < bestScore) {
      best = static_cast<int>(i);
      bestScore = d + a * 0.01f;
    }
  }
  return best;
}

// Appends without looking for a duplicate, so callers try FindPose first. The relations to base
// holes are computed here once, but hangPose and stops stay empty until CloseHangPoses runs, and
// reach_ does not know the pose until RebuildReach.
int StageModel::AddPose(int plank, const Candidate& c) {
  PoseInfo info;
  info.pose = c.pose;
  info.pivotHole = c.pivotHole;
  info.pivotBase = c.pivotBase;
  info.balanced = c.balanced;
  const PlankShape& shape = *shapes_[plank];
  const auto& holes = planks_[plank].screwsPositions;
  const int nb = BaseHoleCount();
  info.holesAt.assign(nb, {});
  info.pinnedBy.assign(nb, 0);
  info.nearestBase.assign(holes.size(), -1);
  info.hangPose.assign(holes.size(), -1);
  info.stops.assign(holes.size(), {});
  for (const auto& h : holes) info.holeWorld.push_back(HoleWorld(c.pose, h.xy()));
  const float holeReach = testRadius_ + kPlankHoleColliderRadius;
  for (int j = 0; j < nb; ++j) {
    // covers and holesAt use the reduced test radius and describe what a screw entering the spot
    // would meet. They are kept apart from pinnedBy, which says which holes a screw already there
    // holds.
    if (ShapeOverlapsCircle(shape, c.pose, baseHoles_[j], testRadius_)) info.covers |= Bit(j);
    for (size_t k = 0; k < holes.size(); ++k)
      if (Vec2::Distance(info.holeWorld[k], baseHoles_[j]) < holeReach) info.holesAt[j].push_back(static_cast<uint8_t>(k));
  }
  for (size_t k = 0; k < holes.size(); ++k) {
    float best = kPinnedReach;
    for (int j = 0; j < nb; ++j) {
      float d = Vec2::Distance(info.holeWorld[k], baseHoles_[j]);
      if (d <= best) {
        best = d;
        info.nearestBase[k] = j;
      }
    }
    if (info.nearestBase[k] >= 0) info.pinnedBy[info.nearestBase[k]] |= static_cast<uint16_t>(1u << k);
  }
  // A base hole that pins one of this plank's holes is left out, because its screw passes through
  // the plank instead of supporting it from outside.
  for (int j = 0; j < nb; ++j)
    if (info.pinnedBy[j] == 0 && ShapeOverlapsCircle(shape, c.pose, baseHoles_[j], kRestAgainstScrew + kLeanReach))
      info.leansOn |= Bit(j);
  poses_[plank].push_back(std::move(info));
  return PoseCount(plank) - 1;
}

// The pose count is read again on each pass, so poses added here are visited in turn and their own
// swings followed. Poses are reached by index throughout because AddPose can reallocate the list
// and would leave a reference dangling. Entries already filled are skipped, which lets InternPose
// call this again after adding one pose.
void StageModel::CloseHangPoses(int plank) {
  for (int i = 0; i < PoseCount(plank); ++i) {
    for (size_t k = 0; k < poses_[plank][i].nearestBase.size(); ++k) {
      if (poses_[plank][i].hangPose[k] >= 0) continue;
      int base = poses_[plank][i].nearestBase[k];
      if (base < 0) continue;
      Candidate c = HangFrom(plank, poses_[plank][i].pose, static_cast<int>(k), base);
      int idx = FindPose(plank, c.pose, 1e-3f, 0.05f);
      if (idx < 0) {
        // With the table full the entry stays -1, and RestPose then leaves the plank where it is.
        if (PoseCount(plank) >= kMaxPosesPerPlank) continue;
        idx = AddPose(plank, c);
      }
      poses_[plank][i].hangPose[k] = idx;
      const PlankPose from = poses_[plank][i].pose;
      const float delta = NormalizeDegrees(c.pose.rotationDeg - from.rotationDeg);
      const float dir = delta < 0 ? -1.0f : 1.0f;
      std::vector<std::pair<int, int>> stops;
      // The stops cover base holes whether or not they hold a screw, since occupancy changes from
      // state to state. A turn of 0 means the plank is blocked at once and keeps pose i; otherwise
      // the leaning pose is stored as a pose of its own, from which the swing can resume once that
      // screw goes.
      for (auto [screw, turned] : ScrewsInSwing(plank, poses_[plank][i], static_cast<int>(k), c)) {
        int at = i;
        if (turned > 0) {
          Candidate lean = c;
          lean.pose.rotationDeg = NormalizeDegrees(from.rotationDeg + dir * turned);
          Vec2 local = planks_[plank].screwsPositions[k].xy();
          lean.pose.position = baseHoles_[base] - local.Rotated(lean.pose.rotationDeg);
          at = FindPose(plank, lean.pose, 1e-3f, 0.05f);
          if (at < 0) {
            if (PoseCount(plank) >= kMaxPosesPerPlank) break;
            at = AddPose(plank, lean);
          }
        }
        stops.push_back({screw, at});
      }
      poses_[plank][i].stops[k] = std::move(stops);
    }
  }
}

// Returns the base holes whose screw would stop the swing from this pose to the hanging one, each
// with the degrees turned at contact, nearest first. The turn takes the shorter way round, and a
// balanced plank or a turn under 0.05 degrees meets nothing.
std::vector<std::pair<int, float>> StageModel::ScrewsInSwing(int plank, const PoseInfo& from, int hole,
                                                            const Candidate& rest) const {
  std::vector<std::pair<int, float>> met;
  if (rest.balanced) return met;
  const float start = from.pose.rotationDeg;
  const float delta = NormalizeDegrees(rest.pose.rotationDeg - start);
  const float span = std::fabs(delta);
  if (span < 0.05f) return met;
  const float dir = delta < 0 ? -1.0f : 1.0f;
  const PlankShape& shape = *shapes_[plank];
  const Vec2 local = planks_[plank].screwsPositions[hole].xy();
  const Vec2 pivot = baseHoles_[rest.pivotBase];
  // No point of the plank lies farther than this from the pivot: turning by x radians moves none of
  // them by more than reach * x, which bounds how far the swing may safely skip ahead.
  float reach = 0.05f;
  for (Vec2 corner : {shape.boundsMin, shape.boundsMax, Vec2{shape.boundsMin.x, shape.boundsMax.y},
                      Vec2{shape.boundsMax.x, shape.boundsMin.y}})
    reach = std::max(reach, Vec2::Distance(Vec2{corner.x * from.pose.scale.x, corner.y * from.pose.scale.y}, local));
  auto at = [&](float turned) {
    float deg = start + dir * turned;
    return PlankPose{pivot - local.Rotated(deg), deg, from.pose.scale};
  };
  for (int j = 0; j < BaseHoleCount(); ++j) {
    // The pivot cannot block its own swing, and a screw through another of the plank's holes is
    // not an outside obstacle.
    if (j == rest.pivotBase || from.pinnedBy[j] != 0) continue;
    if (Vec2::Distance(baseHoles_[j], pivot) > reach + kRestAgainstScrew) continue;
    float t = 0;
    float d = DistanceToShape(shape, at(0), baseHoles_[j]);
    if (d <= kRestAgainstScrew + kLeanReach) {
      // Already touching: either it presses on (it stays) or it turns away from it.
      float ahead = std::min(0.5f, span);
      if (DistanceToShape(shape, at(ahead), baseHoles_[j]) < d - 1e-4f) {
        met.push_back({j, 0.0f});
        continue;
      }
      // The plank is turning away from a screw it touches. It is first moved clear in half-degree
      // steps, or the search below would report that same contact as a stop.
      while (t < span && d <= kRestAgainstScrew + kLeanReach) {
        t += 0.5f;
        d = DistanceToShape(shape, at(std::min(t, span)), baseHoles_[j]);
      }
    }
    while (t < span) {
      d = DistanceToShape(shape, at(t), baseHoles_[j]);
      if (d <= kRestAgainstScrew + 1e-3f) {
        met.push_back({j, t});
        break;
      }
      // Advances by the largest turn that cannot jump over a contact. With a gap of 0.5 beyond the
      // resting distance and a reach of 2, that is 0.25 radians, about 14.3 degrees. The floor of
      // 0.001 degrees keeps the loop moving when the gap is almost closed.
      t += std::max((d - kRestAgainstScrew) / reach * engine::kRad2Deg, 1e-3f);
    }
  }
  std::sort(met.begin(), met.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return met;
}

// Stops are sorted by angle, so the first occupied one is where the swing ends. With stops {4,
// pose 7} and {2, pose 9}, a screw in 4 gives 7 whatever is in 2, and a screw in 2 alone gives 9.
int StageModel::RestPose(int plank, int pose, int hole, uint64_t occupied) const {
  const PoseInfo& pi = poses_[plank][pose];
  for (auto [screw, rest] : pi.stops[hole])
    if (occupied & Bit(screw)) return rest;
  return pi.hangPose[hole] >= 0 ? pi.hangPose[hole] : pose;
}

// A plank is listed for a spot if it touches it in any known pose, so the list may hold planks
// that are elsewhere in a given state. It has to be rebuilt after poses are added, or Accepts
// would overlook a plank.
void StageModel::RebuildReach() {
  reach_.assign(BaseHoleCount(), {});
  for (int j = 0; j < BaseHoleCount(); ++j) {
    for (int p = 0; p < PlankCount(); ++p) {
      for (const auto& pi : poses_[p]) {
        if ((pi.covers & Bit(j)) || !pi.holesAt[j].empty()) {
          reach_[j].push_back(p);
          break;
        }
      }
    }
  }
}

// A stage without planks counts as won, since all_of is true for an empty list.
bool StageModel::IsWon(const SolverState& s) {
  return std::all_of(s.planks.begin(), s.planks.end(), [](const PlankState& p) { return p.Gone(); });
}

// Tells whether a screw could enter this base hole with the planks as they now lie. It looks
// neither at occupancy nor at where the screw comes from. On success pins receives the plank and
// hole pairs the screw would go through; on refusal it is left untouched.
bool StageModel::Accepts(const SolverState& s, int to, std::vector<std::pair<int, int>>* pins) const {
  if (to < 0 || to >= BaseHoleCount()) return false;
  // Topmost first: higher layers first, a plank's holes just above the plank, the base hole last.
  struct Entry {
    int layer, plank;
    bool covers;
    const std::vector<uint8_t>* holes;
  };
  Entry entries[64];
  int n = 0, planks = 0, holes = 0;
  for (int p : reach_[to]) {
    const PlankState& ps = s.planks[p];
    if (ps.Gone()) continue;
    const PoseInfo& pi = poses_[p][ps.pose];
    bool covers = (pi.covers & Bit(to)) != 0;
    const auto& h = pi.holesAt[to];
    if (!covers && h.empty()) continue;
    planks += covers ? 1 : 0;
    holes += static_cast<int>(h.size());
    if (n < 64) entries[n++] = {planks_[p].plankLayer, p, covers, &h};
  }
  // Each plank over the spot needs a hole there. Two covering planks with one hole between them
  // give 1 against 2, and the screw is refused.
  if (holes != planks) return false;
  if (n == 0) {
    if (pins) pins->clear();
    return true;
  }
  std::sort(entries, entries + n, [](const Entry& a, const Entry& b) {
    return a.layer != b.layer ? a.layer > b.layer : a.plank < b.plank;
  });
  if (entries[0].holes->empty()) return false;  // the topmost thing over the spot is a plank without a hole
  Vec2 first = poses_[entries[0].plank][s.planks[entries[0].plank].pose].holeWorld[(*entries[0].holes)[0]];
  if (Vec2::Distance(first, baseHoles_[to]) > kHoleMatchDistance) return false;
  for (int i = 0; i < n; ++i) {
    const PoseInfo& pi = poses_[entries[i].plank][s.planks[entries[i].plank].pose];
    for (uint8_t k : *entries[i].holes)
      if (Vec2::Distance(pi.holeWorld[k], first) > kHoleMatchDistance) return false;
  }
  if (pins) {
    pins->clear();
    for (int i = 0; i < n; ++i)
      for (uint8_t k : *entries[i].holes) pins->push_back({entries[i].plank, k});
  }
  return true;
}

bool StageModel::IsLegal(const SolverState& s, ScrewMove m) const {
  if (m.from < 0 || m.to < 0 || m.from >= BaseHoleCount() || m.to >= BaseHoleCount() || m.from == m.to) return false;
  if (!(s.occupied & Bit(m.from)) || (s.occupied & Bit(m.to))) return false;
  return Accepts(s, m.to);
}

std::vector<ScrewMove> StageModel::LegalMoves(const SolverState& s) const {
  std::vector<ScrewMove> moves;
  for (int to = 0; to < BaseHoleCount(); ++to) {
    // Accepts does not depend on the source screw, so one test per empty hole serves all the
    // screws that could move there.
    if ((s.occupied & Bit(to)) || !Accepts(s, to)) continue;
    for (int from = 0; from < BaseHoleCount(); ++from)
      if (s.occupied & Bit(from)) moves.push_back({from, to});
  }
  return moves;
}

// An illegal move returns false and changes neither the state nor effects. The pins are collected
// before the update because they depend on the poses the planks have before the screw leaves.
bool StageModel::Apply(SolverState& s, ScrewMove m, std::vector<PlankEffect>* effects) const {
  std::vector<std::pair<int, int>> pins;
  if (!IsLegal(s, m) || !Accepts(s, m.to, &pins)) return false;
  ApplyWithPins(s, m, pins, effects);
  return true;
}

// Does no checking: the move must be legal and pins must come from Accepts on this same state.
void StageModel::ApplyWithPins(SolverState& s, ScrewMove m, const std::vector<std::pair<int, int>>& pins,
                               std::vector<PlankEffect>* effects) const {
  if (effects) effects->clear();
  // Occupancy changes first so that RestPose sees the board after the move: a swinging plank can
  // come to rest on the screw's new place but no longer on its old one.
  s.occupied = (s.occupied & ~Bit(m.from)) | Bit(m.to);
  for (int p = 0; p < PlankCount(); ++p) {
    PlankState& ps = s.planks[p];
    if (ps.Gone()) continue;
    const PoseInfo& pi = poses_[p][ps.pose];
    uint16_t old = ps.engaged;
    // Removal comes before the new pins, so a screw can leave one hole of a plank and enter
    // another. Engaged holes 0 and 1, losing 0 and gaining 2, become 1 and 2: the plank keeps two
    // screws and does not move.
    uint16_t e = static_cast<uint16_t>(old & ~pi.pinnedBy[m.from]);
    for (const auto& [plank, hole] : pins)
      if (plank == p) e |= static_cast<uint16_t>(1u << hole);
    const bool leanGone = (pi.leansOn & Bit(m.from)) != 0;
    if (e == old && !leanGone) continue;
    uint16_t lost = static_cast<uint16_t>(old & ~e);
    if (e == 0) {
      if (effects) effects->push_back({p, PlankChange::Falls, ps.pose, ps.pose});
      ps = {};
      continue;
    }
    ps.engaged = e;
    // Held by one screw after losing another, or after the screw it leaned on went: it swings on.
    if (std::popcount(e) == 1 && (lost || leanGone)) {
      int hole = std::countr_zero(e);
      int next = RestPose(p, ps.pose, hole, s.occupied);
      // If only a support went and the plank stays put, nothing is reported. After losing a pin, a
      // Swings effect is recorded even when the pose is unchanged.
      if (!lost && next == ps.pose) continue;
      if (effects) effects->push_back({p, PlankChange::Swings, ps.pose, next, hole});
      ps.pose = static_cast<uint16_t>(next);
    }
  }
}

// Matches far more loosely than CloseHangPoses, within 0.08 and 3 degrees, so a live pose slightly
// off a known one reuses its index instead of using up another slot. A new pose needs its swings
// closed and reach_ rebuilt before a state may refer to it.
int StageModel::InternPose(int plank, const PlankPose& pose) {
  int idx = FindPose(plank, pose, 0.08f, 3.0f);
  if (idx >= 0) return idx;
  if (PoseCount(plank) >= kMaxPosesPerPlank) {
    // Out of room: the nearest known pose is the best guess.
    float best = 1e9f;
    for (int i = 0; i < PoseCount(plank); ++i) {
      float d = Vec2::Distance(poses_[plank][i].pose.position, pose.position) +
                AngleGap(poses_[plank][i].pose.rotationDeg, pose.rotationDeg) * 0.02f;
      if (d < best) {
        best = d;
        idx = i;
      }
    }
    return idx;
  }
  Candidate c;
  c.pose = {pose.position, NormalizeDegrees(pose.rotationDeg), pose.scale};
  idx = AddPose(plank, c);
  CloseHangPoses(plank);
  RebuildReach();
  return idx;
}

// Takes the pins from the board instead of finding them by geometry as the constructor does, and
// skips hole and plank numbers out of range. It may add poses, so the returned indices have
// meaning only for this model.
SolverState StageModel::StateFromLive(const LiveBoard& board) {
  SolverState s;
  s.planks.assign(planks_.size(), {});
  for (const auto& screw : board.screws) {
    if (screw.baseHole < 0 || screw.baseHole >= BaseHoleCount()) continue;
    s.occupied |= Bit(screw.baseHole);
    for (const auto& [p, k] : screw.pins)
      if (p >= 0 && p < PlankCount() && k >= 0 && k < static_cast<int>(planks_[p].screwsPositions.size()))
        s.planks[p].engaged |= static_cast<uint16_t>(1u << k);
  }
  for (int p = 0; p < PlankCount() && p < static_cast<int>(board.planks.size()); ++p) {
    // A plank that no screw holds is treated as gone even if the board does not say so, and its
    // pose is not interned.
    if (board.planks[p].gone || s.planks[p].engaged == 0) {
      s.planks[p] = {};
      continue;
    }
    s.planks[p].pose = static_cast<uint16_t>(InternPose(p, board.planks[p].pose));
  }
  return s;
}

}  // namespace levelkit
