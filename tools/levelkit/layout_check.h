#pragma once
// Quality checks of a generated stage. The static part looks at the authored board: spacing,
// visibility, readability of holes and screws, planks at rest. The motion part runs over every move
// the search tried and keeps the real physics close to the model: no plank of the same layer in the
// way of a swing or a fall, no pose that sits on the edge of a hole test, no plank balanced on its
// pivot, nothing hanging off the board.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "tools/levelkit/stage_model.h"

namespace levelkit {

struct LayoutRules {
  float minVisibleShare = 0.35f;
  float minBaseHoleGap = 0.75f;
  // Authored planks of one layer keep at least this gap.
  float sameLayerGap = 0.1f;
  // Swinging and falling planks keep at least this gap to planks of their layer.
  float motionGap = 0.05f;
  // A swing overshoots its resting angle by the angle it fell through, plus this for the kick.
  float swingOvershootDeg = 20.0f;
  // Off: a board where any swing or fall meets a screw is refused (the rule the first 120 levels
  // were made under, kept so that they are made again as shipped). On: a swing may come to rest
  // against a screw, and a fall may tip off one.
  bool screwsStopSwings = true;
  // The kick that starts a swing may turn a plank this far backwards first.
  float kickDeg = 20.0f;
  // A screw this close to a plank's free resting angle (either side) leaves it unclear whether the
  // plank rests on it or hangs free.
  float restClearDeg = 6.0f;
  // A falling plank may meet one screw (or be let go while leaning on it) and tip off it: its centre
  // of mass lies at least this far to one side of that screw, and it keeps this much more room to
  // other screws and planks of its layer on its way down.
  float tipOffset = 0.35f;
  float tipGap = 0.15f;
  // A base hole beside a plank keeps its centre this far from the plank ...
  float freeHoleGap = 0.33f;
  // ... and one under a plank lies at least this deep inside it (unless a hole of the plank is there).
  float coveredHoleDepth = 0.25f;
  // Hole tests must give the same answer with distances off by this much ...
  float testMargin = 0.03f;
  // ... and with a hanging plank turned by this angle about its pivot.
  float restAngleToleranceDeg = 0.5f;
  // A plank left standing on one screw with its centre of mass above it leans clearly to one side
  // when the kick the game gives it, this many times over, cannot tip it the other way and its centre
  // keeps at least this share of its distance to the pivot to one side. Otherwise it may fall either
  // way: both ways must be clear and end hanging free (off: unchecked).
  bool uprightEitherWay = true;
  float toppleKickFactor = 2.0f;
  float uprightLeanShare = 0.1f;
  // Where planks may be authored (the board, less a margin so they stay in view).
  engine::Vec2 areaMin{-5.4f, -7.0f};
  engine::Vec2 areaMax{5.4f, 7.0f};
};

// Checks of the authored board; every failure adds a line to `issues` (when given).
bool CheckStaticLayout(const StageData& stage, const StageModel& model, const LayoutRules& rules,
                       std::vector<std::string>* issues);

// The motion checks, fed with every move of an exploration (use Visit as its visitor).
class MotionCheck {
 public:
  MotionCheck(const StageModel& model, const LayoutRules& rules) : model_(model), rules_(rules) {}
  // False at the first problem (see Issue()).
  bool Visit(const SolverState& before, ScrewMove move, const SolverState& after, const std::vector<PlankEffect>& effects);
  const std::string& Issue() const { return issue_; }

 private:
  bool CheckPose(int plank, int pose);
  // Whether a swing ends against a screw rather than hanging free.
  bool RestsOnScrew(int plank, int fromPose, int toPose, int pivotHole) const;
  // The poses of a swing from `back` degrees behind its start to `past` degrees beyond its end.
  std::vector<PlankPose> SwingSpan(int plank, int fromPose, int toPose, int pivotHole, float back, float past) const;
  // The poses a swing passes through, for planks of its layer ...
  const std::vector<PlankPose>& SweepOf(int plank, int fromPose, int toPose, int pivotHole);
  // ... and for screws (which only bounce a plank past its resting angle back to it).
  const std::vector<PlankPose>& ScrewSweepOf(int plank, int fromPose, int toPose, int pivotHole);
  // Whether a swing comes close to the screw in base hole b (over the sweep for screws, or the one for
  // planks: the stricter rule's).
  bool SwingMeetsScrew(const PlankEffect& e, int b, bool screwSweep);
  // The screw a fall from `fromPose` tips off (-1: it meets none); a screw it would come down onto,
  // or the second screw in its way, goes to `blocked`.
  int FallTip(int plank, int fromPose, uint64_t occupied, int* blocked) const;
  // Whether a plank in `fromPose` left on `pivotHole` stands so nearly upright that the kick decides
  // which way it falls.
  bool TopplesByChance(int plank, int fromPose, int pivotHole) const;
  bool Fail(std::string why);

  const StageModel& model_;
  LayoutRules rules_;
  std::string issue_;
  // Per plank, per pose: 0 not checked yet, 1 checked.
  std::vector<std::vector<uint8_t>> posesChecked_;
  std::map<std::tuple<int, int, int, int>, std::vector<PlankPose>> sweeps_;
  std::map<std::tuple<int, int, int, int>, std::vector<PlankPose>> screwSweeps_;
  std::unordered_map<uint64_t, bool> clashes_;
  std::unordered_map<uint64_t, bool> screwHits_;
};

// The motion checks over every move of the stage's state space: the first problem, or "" when there
// is none. "too large" when the space has more than maxStates states.
std::string FirstMotionIssue(const StageModel& model, const LayoutRules& rules, size_t maxStates);

}  // namespace levelkit
