#include "tools/levelkit/level_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "puzzle/level/level_loader.h"
#include "tools/levelkit/level_rng.h"

namespace levelkit {

namespace {

// Difficulty bands by level number; values are interpolated across a band.
struct Band {
  int from;
  int planksLo, planksHi, layersLo, layersHi, movesLo, movesHi, openLo, openHi, coveredLo, coveredHi;
  float hanging;
  // Laid out with every fall path clear of base holes and every path clear of the planks of its
  // layer (GenerateStage's clearPaths), which is what lets boards this crowded through the checks.
  bool clearPaths = false;
};
constexpr Band kBands[] = {
    {2, 1, 2, 1, 1, 1, 3, 1, 1, 0, 0, 0.3f},      {6, 2, 3, 2, 2, 2, 4, 1, 2, 0, 0, 0.2f},
    {11, 3, 4, 2, 2, 3, 5, 1, 2, 0, 1, 0.15f},    {21, 4, 5, 2, 3, 4, 6, 2, 2, 0, 1, 0.15f},
    {41, 5, 7, 3, 3, 5, 8, 2, 2, 1, 1, 0.12f},    {81, 7, 8, 3, 4, 7, 10, 2, 2, 1, 2, 0.1f},
    {121, 8, 10, 4, 5, 8, 11, 1, 2, 1, 2, 0.12f}, {161, 9, 11, 5, 6, 9, 12, 1, 1, 2, 3, 0.12f},
    {201, 9, 10, 6, 6, 8, 10, 1, 1, 2, 3, 0.15f, true},
};
// From this band on, a board that passes is grown one plank at a time (GenerateStage's growTo) up to
// these many planks in the last stage of a level, ramping across the band.
constexpr int kCrowdedFrom = 201;
constexpr int kGrowLo = 15, kGrowHi = 19;
// There the planks are drawn larger than their shapes' own size (the large shapes a little less), so
// that a board of that many planks covers more of the board.
constexpr float kCrowdedScale = 1.4f, kCrowdedBigScale = 1.2f;
constexpr float kCrowdedBigArea = 4.5f;
// The straight bars there are drawn longer still along their length (1.4 across): the board holds
// about one plank's screws a column, so a longer bar covers more of its column for the same screws.
constexpr float kCrowdedBarLength = 1.8f;
// The least random-play stuck share of the last stage of every tenth level there.
constexpr double kHardLastStageStuckShare = 0.6;
// A grown plank may come into the paths of two planks of its layer where no place with clear paths is
// found (the exploration proves that neither is there when the other comes by), and many places are
// tried for it: most lie partly off the board or on a plank of its layer.
constexpr int kCrowdedGrowPlankPaths = 2, kCrowdedGrowProposals = 600;
// Warm-up stages there grow to this share of the last stage's planks.
constexpr float kWarmUpGrowth = 0.85f;
// The last band ramps up to here, whatever number of levels is built.
constexpr int kPlannedLevels = 300;
// Boards this large are found far faster laid out with clear paths than by the symmetric sampler.
constexpr int kFirstClearPathsRampLevel = 61;

bool InStuckRamp(int n) { return n >= kFirstStuckRampLevel && n <= kLastStuckRampLevel; }

// Up to level 120 the boards of a band are too alike in stuck share for the easiest of a few to lie
// below its neighbours by itself, so a breather there is held under its easier neighbour. Per breather
// 24, 29, ..., 119: of the two neighbouring levels as built, the lower of their hardest stages' stuck
// shares (to three places); 0 for no cap.
constexpr int kLastCappedBreather = 119;
constexpr double kBreatherNeighbourShare[] = {0.050, 0.055, 0.064, 0.081, 0.156, 0.121, 0.069,
                                              0.138, 0.082, 0.072, 0.115, 0.162, 0.071, 0.072,
                                              0.070, 0.158, 0.023, 0.160, 0.047, 0.167};
static_assert(std::size(kBreatherNeighbourShare) == (kLastCappedBreather - 24) / 5 + 1);

// Under the neighbour by more than the figures' rounding, yet lost by one playout in a hundred (1: no
// cap).
double BreatherStuckCap(int n) {
  double m = kBreatherNeighbourShare[(n - 24) / 5];
  return m > 0 ? std::max(m - 0.002, 0.011) : 1.0;
}

// Lays the stage out with clear paths, aiming at `target` moves.
void ClearPaths(StageRequest& r, int target) {
  r.clearPaths = true;
  r.clearSwings = false;
  // Such boards need one move a screw and a few more; the screws follow the planks.
  r.minMoves = std::max(1, target - 2);
  r.maxMoves = target + 4;
  r.minScrews = std::max(1, r.planks - 4);
  r.maxScrews = r.maxMoves;
  r.maxAttempts = 3000;
}

int Lerp(int a, int b, float t) { return static_cast<int>(std::lround(a + (b - a) * t)); }

int StageCount(int n) {
  if (n == 12 || n == 15 || n == 18) return 2;
  if (n == 20) return 3;
  if (n < 20) return 1;
  if (n % 10 == 0) return 3;
  if (n % 3 == 0) return 2;
  return 1;
}

std::vector<PlankType> ShapesFor(int n) {
  std::vector<PlankType> shapes;
  for (const auto& [level, type] : ShapeIntroductions()) {
    if (level > n) break;
    int weight = 1;
    if (n - level < 12) weight += 2;  // recent shapes show up more
    if (type == PlankType::Normal_size_2 || type == PlankType::Normal_size_3 || type == PlankType::Normal_size_4)
      weight += 1;
    for (int i = 0; i < weight; ++i) shapes.push_back(type);
  }
  return shapes;
}

// The larger shapes of those that level n uses, for planks grown onto a board: they cover the most.
std::vector<PlankType> BigShapesFor(int n) {
  std::vector<PlankType> big;
  for (PlankType t : ShapesFor(n))
    if (ShapeOf(t).area >= 4.5f) big.push_back(t);
  return big;
}

std::string ShortName(PlankType t) {
  switch (t) {
    case PlankType::Normal_size_1: return "bar 1";
    case PlankType::Normal_size_2: return "bar 2";
    case PlankType::Normal_size_3: return "bar 3";
    case PlankType::Normal_size_4: return "bar 4";
    case PlankType::Normal_size_5: return "bar 5";
    case PlankType::Normal_size_6: return "bar 6";
    case PlankType::Custom_size_C: return "C";
    case PlankType::Custom_size_Circle: return "circle";
    case PlankType::Custom_size_Donut: return "donut";
    case PlankType::Custom_shape_Dot: return "dot";
    case PlankType::Custom_shape_Plus: return "plus";
    case PlankType::Custom_shape_L: return "L";
    case PlankType::Custom_shape_Rect: return "rect";
    case PlankType::Custom_shape_Rhombus: return "rhombus";
    case PlankType::Custom_shape_U: return "U";
    case PlankType::Custom_shape_Square_big: return "big square";
    case PlankType::Custom_shape_Square_small: return "small square";
    case PlankType::Custom_shape_Triangle: return "triangle";
    case PlankType::Custom_shape_E: return "E";
    case PlankType::Custom_shape_Star: return "star";
  }
  return "?";
}

bool SameStage(const StageData& a, const StageData& b) {
  return a.holePositions == b.holePositions && a.planksData == b.planksData;
}

}  // namespace

const std::vector<std::pair<int, PlankType>>& ShapeIntroductions() {
  static const std::vector<std::pair<int, PlankType>> intro = {
      {1, PlankType::Normal_size_2},
      {2, PlankType::Normal_size_3},
      {4, PlankType::Normal_size_4},
      {7, PlankType::Normal_size_1},
      {9, PlankType::Normal_size_5},
      {12, PlankType::Custom_shape_Square_small},
      {14, PlankType::Custom_shape_Dot},
      {16, PlankType::Normal_size_6},
      {18, PlankType::Custom_shape_Rect},
      {21, PlankType::Custom_shape_L},
      {24, PlankType::Custom_shape_Plus},
      {27, PlankType::Custom_shape_Triangle},
      {30, PlankType::Custom_size_Circle},
      {34, PlankType::Custom_shape_U},
      {38, PlankType::Custom_shape_Rhombus},
      {42, PlankType::Custom_size_C},
      {46, PlankType::Custom_shape_Square_big},
      {50, PlankType::Custom_size_Donut},
      {55, PlankType::Custom_shape_E},
      {60, PlankType::Custom_shape_Star},
  };
  return intro;
}

LevelData TutorialLevel() {
  LevelData level;
  level.useInRandomizer = false;
  StageData stage;
  stage.holePositions = {{{0, 2.5f, 0}, false}, {{0, 0.5f, 0}, true}};
  PlankLevelData plank;
  plank.plankType = PlankType::Normal_size_2;
  plank.plankLayer = 0;
  // Hanging at rest from its top hole, which sits on the lower base hole.
  plank.position = {0, -0.5f, 0};
  plank.rotation = {0, 0, 90};
  plank.screwsPositions = {{1, 0, 0}};
  stage.planksData = {plank};
  level.stages = {stage};
  return level;
}

std::vector<LevelPlan> ShippedLevelPlan(int count) {
  std::vector<LevelPlan> plans;
  for (int n = 1; n <= count; ++n) {
    LevelPlan plan;
    plan.number = n;
    for (const auto& [level, type] : ShapeIntroductions())
      if (level == n) plan.newShapes.push_back(type);
    plan.useInRandomizer = n > 10;
    if (n % 10 == 0) {
      plan.overrideLevelReward = {true, 100 + 2 * n};
      plan.powerUpsReward = {{static_cast<PUType>((n / 10) % 4), n % 50 == 0 ? 2 : 1}};
    }
    if (n == 1) {
      plans.push_back(plan);
      continue;
    }
    const Band* band = &kBands[0];
    int next = count + 1;
    for (size_t i = 0; i < std::size(kBands); ++i) {
      if (kBands[i].from <= n) {
        band = &kBands[i];
        next = i + 1 < std::size(kBands) ? kBands[i + 1].from : std::max(kPlannedLevels + 1, band->from + 20);
      }
    }
    float t = std::clamp(static_cast<float>(n - band->from) / std::max(1, next - 1 - band->from), 0.0f, 1.0f);
    int planks = Lerp(band->planksLo, band->planksHi, t);
    int moves = Lerp(band->movesLo, band->movesHi, t);
    // Every fifth level is a breather.
    if (n > 5 && n % 5 == 4) {
      // In the stuck-share ramp a breather is easier mostly by its stuck share (below), and keeps four
      // planks: boards of three that can be lost at all get stuck about a third of the time.
      planks = InStuckRamp(n) ? std::max(std::min(planks, 4), planks - 1) : std::max(1, planks - 1);
      moves = std::max(1, moves - (InStuckRamp(n) ? 1 : 2));
    }
    int stages = StageCount(n);
    for (int s = 0; s < stages; ++s) {
      // Earlier stages of a level are warm-ups for its last.
      float f = s == stages - 1 ? 1.0f : 0.6f + 0.15f * s;
      StagePlan sp;
      StageRequest& r = sp.request;
      r.planks = std::max(1, static_cast<int>(std::lround(planks * f)));
      // A board of two planks can hardly ever be lost.
      if (InStuckRamp(n)) r.planks = std::max(r.planks, std::min(planks, 4));
      r.layers = std::min(r.planks, Lerp(band->layersLo, band->layersHi, t));
      int target = std::max(1, static_cast<int>(std::lround(moves * f)));
      // Boards that can be lost need a move or two more than they have planks.
      if (InStuckRamp(n)) target = std::max(target, r.planks + 1);
      r.minMoves = std::max(1, target - 1);
      r.maxMoves = target + 1;
      if (n <= 5) r.maxMoves = std::min(r.maxMoves, 3);
      r.minScrews = std::max(1, r.minMoves - 2);
      r.maxScrews = r.maxMoves;
      r.openHoles = (n + s) % 3 == 0 ? band->openHi : band->openLo;
      r.coveredHoles = Lerp(band->coveredLo, band->coveredHi, t);
      r.hangingChance = band->hanging;
      r.shapes = ShapesFor(n);
      if (s == 0) r.mustUse = plan.newShapes;
      // Boards with more planks get a larger search budget.
      r.maxStates = r.planks >= 7 ? 250000 : 150000;
      // Later levels keep the trickiest of a few boards. From level 100, where screws in the way refuse
      // most boards, the first good one is kept, so that the set is built in minutes.
      r.pickBestOf = n >= 100 ? 1 : n >= 70 ? 3 : n >= 30 ? 2 : 1;
      r.rules = RulesForLevel(n);
      if (band->clearPaths) {
        ClearPaths(r, target);
        r.pickBestOf = 1;
        r.mustBeLosable = true;
        // A breather stays below the band's usual stuck share (about a third).
        if (n % 5 == 4) r.maxStuckShare = 0.22;
      }
      // The moves a stage may need at most, which the timer must leave room for.
      int mostMoves = target;
      if (band->from >= kCrowdedFrom) {
        int grow = Lerp(kGrowLo, kGrowHi, t) - (n % 5 == 4 ? 3 : 0);
        // Warm-up stages grow nearly as far as the last: a plank grown on a board costs the player a
        // move or two, not a new puzzle.
        r.growTo = std::max(r.planks, static_cast<int>(std::lround(grow * (s == stages - 1 ? 1.0f : kWarmUpGrowth))));
        r.growTries = 60;
        r.growPathHoles = 2;
        r.growPlankPaths = kCrowdedGrowPlankPaths;
        r.growProposals = kCrowdedGrowProposals;
        r.growShapes = BigShapesFor(n);
        r.plankScale = kCrowdedScale;
        r.bigPlankScale = kCrowdedBigScale;
        r.bigShapeArea = kCrowdedBigArea;
        r.barLength = kCrowdedBarLength;
        // Stretched, the longer bars cover as much as the large shapes and fit the board's columns.
        for (PlankType t : ShapesFor(n))
          if (IsStraightBar(t) && ShapeOf(t).holeSites.size() >= 4 && ShapeOf(t).area < kCrowdedBigArea) r.growShapes.push_back(t);
        // Random play gets stuck in about a third of the games or more, except on breathers.
        if (n % 5 != 4) r.minStuckShare = 0.3;
        // Every tenth level ends on a stage random play loses most of the time, so that the hardest
        // tenth of the band's stages stays hard whatever the boards happen to give; the board grows on
        // the usual share and must be that hard once grown, so it keeps its planks.
        // (Level 287 is left out: no such board of its seeds was found in the time the set was built in;
        // level 227 too: there the rule cost three planks, and the band keeps its median of 14.)
        if (n % 10 == 7 && n != 227 && n != 287 && s == stages - 1) r.minGrownStuckShare = kHardLastStageStuckShare;
        mostMoves = r.maxMoves + (r.growTo - r.planks);
      }
      if (InStuckRamp(n)) {
        float u = static_cast<float>(n - kFirstStuckRampLevel) / (kLastStuckRampLevel - kFirstStuckRampLevel);
        bool breather = n % 5 == 4;
        r.mustBeLosable = true;
        // At least one random playout in a hundred gets stuck, so that the loss is there to be seen.
        r.minStuckShare = 0.01;
        // Of a few such boards the one nearest the ramp is kept; a breather keeps the easiest.
        r.targetStuckShare = breather ? 0.0 : 0.08 + 0.20 * u;
        // Boards with clear paths take seconds each, so fewer of them are compared: two, and three for a
        // breather from level 161, where one spare hole makes easy boards rare.
        bool clear = n >= kFirstClearPathsRampLevel;
        r.pickBestOf = !clear ? (breather ? 6 : 4) : breather ? (n > 160 ? 3 : 2) : 2;
        // Spare holes decide most of it: with one, random play gets stuck about a third of the time,
        // with two rarely.
        if (breather) r.openHoles = std::max(r.openHoles, 2);
        if (breather && n <= kLastCappedBreather) r.maxStuckShare = BreatherStuckCap(n);
        if (clear) ClearPaths(r, target);
      }
      if (n >= 25 && n % 4 == 1) {
        float seconds = std::clamp(std::round((40.0f + 9.0f * mostMoves) / 5.0f) * 5.0f, 45.0f, 180.0f);
        sp.timer = seconds;
      }
      plan.stages.push_back(sp);
    }
    plans.push_back(plan);
  }
  return plans;
}

LayoutRules RulesForLevel(int number) {
  LayoutRules rules;
  rules.screwsStopSwings = number > kLastLevelWithoutRestsOnScrews;
  return rules;
}

uint64_t LevelSeed(uint64_t setSeed, int number) { return MixSeed(setSeed, static_cast<uint64_t>(number)); }

BuiltLevel DescribeLevel(const LevelData& level) {
  BuiltLevel b;
  b.level = level;
  for (const auto& stage : level.stages) {
    BuiltStage bs;
    SolveResult r = Solve(stage);
    bs.fewestMoves = r.fewestMoves;
    bs.states = r.statesExplored;
    for (const auto& h : stage.holePositions) bs.screws += h.hasScrew ? 1 : 0;
    bs.difficulty = MeasureDifficulty(StageModel(stage));
    b.stages.push_back(bs);
  }
  return b;
}

std::optional<BuiltLevel> BuildLevel(const LevelPlan& plan, uint64_t seed, const StageVeto& veto) {
  if (plan.number == 1) {
    BuiltLevel b = DescribeLevel(TutorialLevel());
    b.level.overrideLevelReward = plan.overrideLevelReward;
    b.level.powerUpsReward = plan.powerUpsReward;
    b.seed = seed;
    if (veto && !veto(b.level.stages[0]))
      engine::Log::Warning("[Level Generator]: the tutorial board was refused by the check; it is kept as drawn");
    return b;
  }
  BuiltLevel b;
  b.seed = seed;
  b.level.useInRandomizer = plan.useInRandomizer;
  b.level.overrideLevelReward = plan.overrideLevelReward;
  b.level.powerUpsReward = plan.powerUpsReward;
  for (size_t s = 0; s < plan.stages.size(); ++s) {
    auto g = GenerateStage(plan.stages[s].request, MixSeed(seed, s), veto);
    if (!g) return std::nullopt;
    StageData stage = g->stage;
    if (plan.stages[s].timer) stage.timerOverride = {true, *plan.stages[s].timer};
    b.level.stages.push_back(stage);
    b.stages.push_back({g->fewestMoves, g->states, g->deadEnds, g->screws, MeasureDifficulty(StageModel(stage))});
  }
  return b;
}

std::vector<BuiltLevel> BuildLevelSet(const LevelSetOptions& options) {
  std::vector<BuiltLevel> out;
  for (const LevelPlan& plan : ShippedLevelPlan(options.count)) {
    std::optional<BuiltLevel> built;
    for (int reseed = 0; reseed <= options.maxReseeds && !built; ++reseed) {
      built = BuildLevel(plan, LevelSeed(options.seed, plan.number) + reseed, options.veto);
      if (!built) continue;
      built->reseeds = reseed;
      // No board may repeat one shipped earlier.
      for (const auto& earlier : out)
        for (const auto& a : earlier.level.stages)
          for (const auto& b : built->level.stages)
            if (built && SameStage(a, b)) built.reset();
    }
    if (!built) {
      engine::Log::Error("[Level Generator]: level " + std::to_string(plan.number) + " could not be built");
      break;
    }
    if (options.onLevel) options.onLevel(*built);
    out.push_back(std::move(*built));
  }
  return out;
}

bool WriteLevelSet(const std::vector<BuiltLevel>& levels, const std::string& folder, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  nlohmann::json names = nlohmann::json::array();
  for (size_t i = 0; i < levels.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "level_%03zu.json", i + 1);
    std::ofstream f(std::filesystem::path(folder) / name);
    f << SerializeLevel(levels[i].level) << "\n";
    if (!f) {
      if (error) *error = std::string("cannot write ") + name;
      return false;
    }
    names.push_back(name);
  }
  std::ofstream db(std::filesystem::path(folder) / "database.json");
  db << nlohmann::json{{"levels", names}}.dump(1) << "\n";
  if (!db) {
    if (error) *error = "cannot write database.json";
    return false;
  }
  return true;
}

std::string RampTable(const std::vector<BuiltLevel>& levels) {
  std::ostringstream out;
  out << "| Level | Stages | Planks | Layers | Covered | Shapes (new in bold) | Fewest moves | Stuck share | Dead ends "
         "| Decisive | Timer (s) | Randomizer | Reward |\n";
  out << "|---:|---:|---|---|---|---|---|---|---|---|---|---|---|\n";
  std::set<PlankType> seen;
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelData& l = levels[i].level;
    std::string planks, layers, covered, moves, timers, stuck, dead, decisive;
    std::vector<PlankType> used;
    for (size_t s = 0; s < l.stages.size(); ++s) {
      const StageData& st = l.stages[s];
      int maxLayer = 0;
      for (const auto& p : st.planksData) {
        maxLayer = std::max(maxLayer, p.plankLayer);
        if (std::find(used.begin(), used.end(), p.plankType) == used.end()) used.push_back(p.plankType);
      }
      std::string sep = s ? " / " : "";
      planks += sep + std::to_string(st.planksData.size());
      layers += sep + std::to_string(maxLayer + 1);
      moves += sep + std::to_string(i < levels.size() && s < levels[i].stages.size() ? levels[i].stages[s].fewestMoves : -1);
      if (s < levels[i].stages.size()) {
        const Difficulty& d = levels[i].stages[s].difficulty;
        char text[32];
        std::snprintf(text, sizeof(text), "%.2f", d.stuckShare);
        stuck += sep + text;
        std::snprintf(text, sizeof(text), "%.2f", d.coverage);
        covered += sep + text;
        std::snprintf(text, sizeof(text), "%.2f", d.deadEndShare);
        dead += sep + (d.enumerated ? std::string(text) : "-");
        decisive += sep + (d.enumerated ? std::to_string(d.decisiveMoves) : "-");
      }
      timers += sep + (st.timerOverride.enabled ? std::to_string(static_cast<int>(st.timerOverride.value)) : "120");
    }
    std::sort(used.begin(), used.end());
    std::string shapes;
    for (PlankType t : used) {
      if (!shapes.empty()) shapes += ", ";
      bool fresh = seen.insert(t).second;
      shapes += fresh ? "**" + ShortName(t) + "**" : ShortName(t);
    }
    std::string reward;
    if (l.overrideLevelReward.enabled) reward = std::to_string(l.overrideLevelReward.value) + " coins";
    for (const auto& pu : l.powerUpsReward) {
      static const char* kNames[] = {"destroy plank", "extra hole", "remove screw", "timer"};
      reward += (reward.empty() ? "" : ", ") + std::to_string(pu.amount) + " " + kNames[static_cast<int>(pu.powerUpType)];
    }
    out << "| " << i + 1 << " | " << l.stages.size() << " | " << planks << " | " << layers << " | " << covered << " | " << shapes << " | "
        << moves << " | " << stuck << " | " << dead << " | " << decisive << " | " << timers << " | " << (l.useInRandomizer ? "yes" : "no") << " | " << reward << " |\n";
  }
  return out.str();
}

}  // namespace levelkit
