#pragma once
// Builds stages of a requested difficulty. A candidate board is laid out on a grid, mirrored about the
// board's vertical axis most of the time, checked for layout quality, then explored move by move:
// the search must see every reachable state (within a bound), the motion checks must pass for every
// move, and the fewest moves must fall in the requested range. A caller's veto (the real-physics
// check) can refuse a stage; the next candidate is then tried. Everything follows from the seed.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/level/level_data.h"
#include "tools/levelkit/layout_check.h"
#include "tools/levelkit/solver.h"

namespace levelkit {

struct StageRequest {
  int planks = 2;
  int layers = 1;
  // Plank types to draw from (repeat a type to make it likelier).
  std::vector<PlankType> shapes{PlankType::Normal_size_2, PlankType::Normal_size_3};
  // Types that must appear at least once.
  std::vector<PlankType> mustUse;
  int minScrews = 2;
  int maxScrews = 4;
  // Free base holes at the start that a screw can go into, and free ones hidden under planks.
  int openHoles = 1;
  int coveredHoles = 0;
  int minMoves = 1;
  int maxMoves = 3;
  // Refuse boards on which no move leads into a dead end (random play could never lose them).
  bool mustBeLosable = false;
  // Refuse boards whose random-play stuck share (MeasureDifficulty) lies outside this range (a ramp of
  // difficulty, breathers below their neighbours).
  double minStuckShare = 0.0;
  double maxStuckShare = 1.0;
  // When set (0 to 1), the pool of pickBestOf candidates is ordered by how near their stuck share
  // comes to this, not by trickiness: a ramp of difficulty that costs a fixed number of candidates.
  double targetStuckShare = -1.0;
  // Chance of a plank held by a single screw (it starts hanging at rest below it).
  float hangingChance = 0.15f;
  // Chance of a board without symmetry; else mirrored about the board's vertical axis by this
  // chance, else the same after half a turn about the centre.
  float freeChance = 0.1f;
  float mirrorChance = 0.8f;
  int maxAttempts = 6000;
  // Lay planks out so that their fall paths and swings stay clear of every base hole they do not
  // cover and of the planks of their layer (crowded boards, where a random layout almost always has a
  // plank come down onto a screw somewhere in its state space). Such boards have no symmetry.
  bool clearPaths = false;
  // With clearPaths: how many (plank, base hole) pairs may still have the hole in the plank's paths
  // (the exploration then decides whether a screw is ever there when the plank comes by). Planks of
  // one layer keep out of each other's paths unless pathPlankBudget allows it.
  int pathHoleBudget = 0;
  // With clearPaths: how many pairs of planks of one layer may have one in the other's paths (the
  // exploration then decides whether both are ever there when one comes by: a plank below that must
  // have fallen before the one above can move is no obstacle). 0: planks of one layer keep out of
  // each other's paths.
  int pathPlankBudget = 0;
  // With clearPaths: swings keep clear of base holes too (off: a swing may come to rest against a
  // screw, as the model has it, and the exploration's motion checks judge it).
  bool clearSwings = true;
  // Candidates that pass every check before the trickiest of them is kept (screws that must move
  // twice, states to get stuck in).
  int pickBestOf = 1;
  // States the exploration may visit; a larger stage is refused.
  size_t maxStates = 150000;
  // Grow a board that passes every check by one plank at a time up to this many planks (0: off).
  // Each grown board is checked as a new candidate and kept only when it passes, so boards more
  // crowded than a layout of that many planks at once would ever pass are found by a local search.
  int growTo = 0;
  // The least random-play stuck share of the board once grown (0: none beyond minStuckShare, which
  // every grown board meets on the way).
  double minGrownStuckShare = 0;
  // Planks tried for each addition before growth gives up.
  int growTries = 10;
  // With clearPaths: (plank, base hole) pairs with the hole in the plank's paths each added plank may
  // bring; the exploration then decides whether a screw is ever there when the plank comes by.
  int growPathHoles = 2;
  // With clearPaths: pairs of planks of one layer with one in the other's paths each added plank may
  // bring, for the exploration to judge as above, and the holes in paths it may bring then. Such
  // places are only tried when no place with clear paths is found.
  int growPlankPaths = 0;
  int growLatePathHoles = 0;
  // Places proposed for each added plank (most lie partly off the board or on a plank of their layer,
  // which costs little to find out).
  int growProposals = 120;
  // Types the added planks are drawn from (empty: shapes). Big shapes cover the board.
  std::vector<PlankType> growShapes;
  // Size of new planks against their shape's own units (holes and screws keep their size): larger
  // planks cover more of the board. Shapes of at least bigShapeArea take bigPlankScale.
  float plankScale = 1.0f;
  float bigPlankScale = 1.0f;
  float bigShapeArea = 1e9f;
  // Straight bars drawn this many times their length (across them plankScale; 0: as other shapes):
  // a longer bar covers more of the board for the screws it brings.
  float barLength = 0;
  // With barLength: no bar longer than this between its end sites, in board units (0: no limit).
  float barMaxLength = 0;
  LayoutRules rules;
};

// Answers false to refuse a stage (the default accepts everything).
using StageVeto = std::function<bool(const StageData&)>;

struct GeneratedStage {
  StageData stage;
  int fewestMoves = 0;
  std::vector<ScrewMove> solution;
  size_t states = 0;
  size_t deadEnds = 0;
  int screws = 0;
  // Candidates tried up to the one kept.
  int attempts = 0;
  // Symmetric (mirrored or half-turn).
  bool mirrored = false;
  // Planks added to the laid-out board by growth.
  int grown = 0;
  // Random-play stuck share, when the request asked about it (else -1).
  double stuckShare = -1.0;
};

// Why candidates were refused, for tuning requests.
struct GeneratorStats {
  int layout = 0, quality = 0, tooLarge = 0, motion = 0, unsolvable = 0, moves = 0, screws = 0, vetoed = 0, unlosable = 0, tooHard = 0, tooEasy = 0;
  // Growth: planks that found no place, grown boards refused by the checks, planks added.
  int growUnplaced = 0, growRefused = 0, grown = 0;
  // Planks added in the paths of planks of their layer, which the exploration proved harmless.
  int grownInPaths = 0;
  // The quality and motion checks' first complaint, numbers left out, and how often it came up.
  std::map<std::string, int> reasons;
  // Why the places tried for grown planks were refused, and why grown boards were, and how often.
  std::map<std::string, int> placeRefusals;
  std::map<std::string, int> growReasons;
};

std::optional<GeneratedStage> GenerateStage(const StageRequest& request, uint64_t seed, const StageVeto& veto = {},
                                            GeneratorStats* stats = nullptr);

// One candidate board from a seed, before any check beyond the layout's own (none when it failed).
std::optional<StageData> BuildCandidate(const StageRequest& request, uint64_t seed, bool* mirrored = nullptr);

// The board with one more plank laid out on it by the request's layout rules (none when no place was
// found); the board is taken as unsymmetric. Why places were refused is counted in `refusals`;
// `inPaths` tells whether the plank came into the paths of planks of its layer.
std::optional<StageData> GrowCandidate(const StageData& board, const StageRequest& request, uint64_t seed,
                                       std::map<std::string, int>* refusals = nullptr, bool* inPaths = nullptr);

}  // namespace levelkit
