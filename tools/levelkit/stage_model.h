#pragma once
// The rules of one stage reduced to what a search needs. A plank is either in its authored pose, or
// hanging from one of its holes pinned at a base hole: at rest straight below it, or resting against
// a screw that stopped its swing. Its state is that pose and the set of its holes that hold a screw
// (none: it has fallen). Per plank and pose the model keeps which
// base holes it covers and which of its holes lie at each base hole, so testing a move is a short
// loop over the few planks that can reach the tapped hole.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "puzzle/level/level_data.h"
#include "puzzle/level/level_loader.h"
#include "puzzle/level/plank_shapes.h"

namespace levelkit {

static_assert(kMaxStageBaseHoles <= 64 && kMaxPlankHoles <= 16, "the solver packs holes into 64 and 16 bits");

// A screw taken out of base hole `from` and put into base hole `to`.
struct ScrewMove {
  int from = -1;
  int to = -1;
  bool operator==(const ScrewMove&) const = default;
};

struct PlankState {
  uint16_t pose = 0;
  // Bit k: hole k of the plank holds a screw. No bit set: the plank has fallen.
  uint16_t engaged = 0;
  bool Gone() const { return engaged == 0; }
  bool operator==(const PlankState&) const = default;
};

struct SolverState {
  // Bit i: base hole i holds a screw.
  uint64_t occupied = 0;
  std::vector<PlankState> planks;
  bool operator==(const SolverState&) const = default;
};

enum class PlankChange { Swings, Falls };

// What a move did to one plank: it swung from one pose to another (possibly the same, after a kick),
// or it fell from a pose.
struct PlankEffect {
  int plank = -1;
  PlankChange change = PlankChange::Swings;
  int fromPose = 0;
  int toPose = 0;
  // The hole it swings about (-1 for a fall).
  int pivotHole = -1;
};

struct PoseInfo {
  PlankPose pose;
  // The hole and base hole it hangs from; -1 for the authored pose or a pose taken from a live board.
  int pivotHole = -1;
  int pivotBase = -1;
  // The pivot is at the centre of mass: the real plank may turn to any angle, the model keeps the last.
  bool balanced = false;
  // Bit i: the plank's collider overlaps the hole-test circle of base hole i.
  uint64_t covers = 0;
  // Per base hole: the plank's holes whose circle overlaps the hole-test circle there.
  std::vector<std::vector<uint8_t>> holesAt;
  // Per base hole: the plank's holes a screw there holds (the holes nearest to it).
  std::vector<uint16_t> pinnedBy;
  // Bit i: a screw in base hole i would touch the plank (it may be leaning on it); such a screw taken
  // away lets a plank hanging from one screw swing on.
  uint64_t leansOn = 0;
  // Per hole: the base hole nearest to it (-1 when none is close), and the pose the plank comes to
  // rest in when it hangs from that hole alone with no screw in its way (-1 when it cannot be pinned).
  std::vector<int> nearestBase;
  std::vector<int> hangPose;
  // Per hole: the screws the swing about that hole would meet before it comes to rest, in the order
  // it meets them, as (base hole, the pose it rests in against a screw there).
  std::vector<std::vector<std::pair<int, int>>> stops;
  std::vector<engine::Vec2> holeWorld;
};

// A live board as the game shows it, for re-planning when the physics went its own way.
struct LiveScrew {
  int baseHole = -1;
  // (plank index in stage order, hole index within that plank) for each plank hole the screw holds.
  std::vector<std::pair<int, int>> pins;
};
struct LivePlank {
  bool gone = false;
  PlankPose pose;
};
struct LiveBoard {
  std::vector<LiveScrew> screws;
  std::vector<LivePlank> planks;
};

class StageModel {
 public:
  // Limits of the packed state: the loader refuses stages beyond them.
  static constexpr int kMaxBaseHoles = kMaxStageBaseHoles;
  static constexpr int kMaxPlanks = kMaxStagePlanks;
  static constexpr int kMaxPlankHoles = ::kMaxPlankHoles;
  static constexpr int kMaxPosesPerPlank = 512;

  // holeVisibleAmount scales the base hole's collider radius in hole tests (the game's setting).
  explicit StageModel(const StageData& stage, float holeVisibleAmount = 0.9f);

  // False when the stage is beyond the packed state's limits (then nothing else is meaningful).
  bool Valid() const { return valid_; }
  int BaseHoleCount() const { return static_cast<int>(baseHoles_.size()); }
  int PlankCount() const { return static_cast<int>(planks_.size()); }
  engine::Vec2 BaseHole(int i) const { return baseHoles_[i]; }
  const PlankLevelData& PlankData(int i) const { return planks_[i]; }
  const PlankShape& Shape(int i) const { return *shapes_[i]; }
  int PoseCount(int plank) const { return static_cast<int>(poses_[plank].size()); }
  const PoseInfo& Pose(int plank, int pose) const { return poses_[plank][pose]; }
  float TestRadius() const { return testRadius_; }
  // Planks with no pin at the start: they fall as the stage starts.
  const std::vector<int>& FallingAtStart() const { return fallingAtStart_; }

  const SolverState& Initial() const { return initial_; }
  static bool IsWon(const SolverState& s);

  // The game's hole test at base hole `to` (whatever screw is selected): on success `pins` gets the
  // (plank, hole) pairs a screw put there would hold.
  bool Accepts(const SolverState& s, int to, std::vector<std::pair<int, int>>* pins = nullptr) const;
  // A move the solver considers: from an occupied hole to a free one that passes the hole test.
  bool IsLegal(const SolverState& s, ScrewMove m) const;
  std::vector<ScrewMove> LegalMoves(const SolverState& s) const;
  // Plays a legal move; false (state untouched) otherwise. Effects list the planks that swung or fell.
  bool Apply(SolverState& s, ScrewMove m, std::vector<PlankEffect>* effects = nullptr) const;
  // Plays a move whose hole test already passed with `pins`.
  void ApplyWithPins(SolverState& s, ScrewMove m, const std::vector<std::pair<int, int>>& pins,
                     std::vector<PlankEffect>* effects) const;

  // The pose a plank in `pose` comes to rest in when it swings about its hole `hole` with screws in
  // the base holes of `occupied`: against the first screw in its way, else straight below the hole.
  int RestPose(int plank, int pose, int hole, uint64_t occupied) const;

  // A solver state for a live board; poses the model does not know yet are added.
  SolverState StateFromLive(const LiveBoard& board);
  // The known pose nearest to `pose` (within a small tolerance) or a new one.
  int InternPose(int plank, const PlankPose& pose);

 private:
  struct Candidate {
    PlankPose pose;
    int pivotHole = -1, pivotBase = -1;
    bool balanced = false;
  };
  int FindPose(int plank, const PlankPose& pose, float posTolerance, float degTolerance) const;
  int AddPose(int plank, const Candidate& c);
  void CloseHangPoses(int plank);
  Candidate HangFrom(int plank, const PlankPose& from, int hole, int base) const;
  // The screws in the way of the swing from `from` to `rest` about `hole`, as (base hole, angle
  // turned when the plank meets it), nearest first.
  std::vector<std::pair<int, float>> ScrewsInSwing(int plank, const PoseInfo& from, int hole, const Candidate& rest) const;
  void RebuildReach();

  bool valid_ = true;
  float testRadius_ = 0.27f;
  std::vector<engine::Vec2> baseHoles_;
  std::vector<PlankLevelData> planks_;
  std::vector<const PlankShape*> shapes_;
  std::vector<std::vector<PoseInfo>> poses_;
  // Per base hole: the planks that reach it in some pose.
  std::vector<std::vector<int>> reach_;
  std::vector<int> fallingAtStart_;
  SolverState initial_;
};

// Where a hole drilled at `local` lies on the board: holes keep their authored offset whatever the
// plank's scale (the plank's own scale is undone on the hole).
engine::Vec2 HoleWorld(const PlankPose& pose, engine::Vec2 local);
PlankPose AuthoredPose(const PlankLevelData& plank);
// The gap the physics leaves between a plank resting against a screw and the screw's centre.
constexpr float kRestAgainstScrew = 0.185f;
// Angle in (-180, 180].
float NormalizeDegrees(float deg);

}  // namespace levelkit
