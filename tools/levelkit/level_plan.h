#pragma once
// The shipped level set: how difficulty ramps with the level number (planks, layers, shapes, moves,
// stages, timers, rewards), and the builder that turns that plan into levels, each from its own seed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/levelkit/difficulty.h"
#include "tools/levelkit/generator.h"

namespace levelkit {

struct StagePlan {
  StageRequest request;
  // Seconds; none keeps the game's own timer.
  std::optional<float> timer;
};

struct LevelPlan {
  int number = 1;
  std::vector<StagePlan> stages;
  bool useInRandomizer = true;
  IntToggle overrideLevelReward;
  std::vector<PUPrice> powerUpsReward;
  // Plank types this level shows for the first time.
  std::vector<PlankType> newShapes;
};

// The level where each plank type first appears, in order of appearance.
const std::vector<std::pair<int, PlankType>>& ShapeIntroductions();
// The plan of levels 1..count (level 1 is the first-level tutorial's board, built by hand).
std::vector<LevelPlan> ShippedLevelPlan(int count);
// Level 1: the upper hole free, the lower one holding the only screw, one plank hanging below it.
LevelData TutorialLevel();

struct BuiltStage {
  int fewestMoves = 0;
  size_t states = 0;
  size_t deadEnds = 0;
  int screws = 0;
  Difficulty difficulty;
};
struct BuiltLevel {
  LevelData level;
  std::vector<BuiltStage> stages;
  // The seed the level was built from (the plan's seed plus the reseeds needed).
  uint64_t seed = 0;
  int reseeds = 0;
};

// Builds one planned level from a seed; none when a stage could not be made.
std::optional<BuiltLevel> BuildLevel(const LevelPlan& plan, uint64_t seed, const StageVeto& veto = {});

struct LevelSetOptions {
  int count = 300;
  uint64_t seed = 20240601;
  StageVeto veto;
  // Called after each level is built (progress output).
  std::function<void(const BuiltLevel&)> onLevel;
  // Tries with the next seed before a level is given up.
  int maxReseeds = 12;
};
// Every level of the plan; a level that cannot be built (or repeats an earlier one) is rebuilt with
// the next seed. Stops early (fewer levels) if a level cannot be built at all.
std::vector<BuiltLevel> BuildLevelSet(const LevelSetOptions& options);

// Up to here levels were made under the rule that no swing or fall may meet a screw; later ones let
// a swing come to rest against a screw and a fall tip off one.
constexpr int kLastLevelWithoutRestsOnScrews = 20;
// From here to kLastStuckRampLevel every stage can be lost by random play (at least one playout in a
// hundred gets stuck), and the share of random playouts that get stuck follows a ramp that rises with
// the level number; breathers take the easiest board found.
constexpr int kFirstStuckRampLevel = 21;
constexpr int kLastStuckRampLevel = 200;
// The layout rules level `number` (from 1) is made and checked under.
LayoutRules RulesForLevel(int number);

// The seed a planned level starts from.
uint64_t LevelSeed(uint64_t setSeed, int number);

// Writes database.json and level_NNN.json files into `folder`; false with a message on failure.
bool WriteLevelSet(const std::vector<BuiltLevel>& levels, const std::string& folder, std::string* error);
// The ramp as a markdown table: per level its stages, planks, layers, shapes, fewest moves, timer.
std::string RampTable(const std::vector<BuiltLevel>& levels);
// Solver figures for a level read back from files (the table needs them).
BuiltLevel DescribeLevel(const LevelData& level);

}  // namespace levelkit
