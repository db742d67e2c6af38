#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "puzzle/level/level_loader.h"
#include "tools/levelkit/generator.h"
#include "tools/levelkit/layout_geometry.h"
#include "tools/levelkit/level_plan.h"
#include "tools/levelkit/level_rng.h"

using engine::Vec2;
using namespace levelkit;

namespace {

StageRequest Small(int planks, int layers, int minMoves, int maxMoves) {
  StageRequest r;
  r.planks = planks;
  r.layers = layers;
  r.minMoves = minMoves;
  r.maxMoves = maxMoves;
  r.minScrews = 1;
  r.maxScrews = maxMoves;
  r.shapes = {PlankType::Normal_size_2, PlankType::Normal_size_3, PlankType::Custom_shape_Square_small};
  return r;
}

// Crowded boards: clear paths on several layers, losable by random play.
StageRequest ClearPathsRequest(int planks, int layers, int minMoves, int maxMoves) {
  StageRequest r = Small(planks, layers, minMoves, maxMoves);
  r.shapes = {PlankType::Normal_size_2, PlankType::Normal_size_3, PlankType::Normal_size_4,
              PlankType::Custom_shape_Square_small, PlankType::Custom_shape_Plus, PlankType::Custom_shape_Dot};
  r.clearPaths = true;
  r.clearSwings = false;
  r.maxAttempts = 600;
  r.mustBeLosable = true;
  return r;
}

// Clear paths, then grown with large shapes up to `growTo` planks.
StageRequest GrowingRequest(int planks, int layers, int growTo) {
  StageRequest r = ClearPathsRequest(planks, layers, 3, 12);
  r.growShapes = {PlankType::Custom_shape_Square_big, PlankType::Custom_shape_Rect, PlankType::Normal_size_5};
  r.growTo = growTo;
  return r;
}

bool SameStage(const StageData& a, const StageData& b) {
  return a.holePositions == b.holePositions && a.planksData == b.planksData;
}

}  // namespace

TEST(Generator, SameSeedSameStageOtherSeedOtherStage) {
  StageRequest r = Small(3, 2, 2, 5);
  auto a = GenerateStage(r, 77);
  auto b = GenerateStage(r, 77);
  auto c = GenerateStage(r, 78);
  ASSERT_TRUE(a && b && c);
  EXPECT_TRUE(SameStage(a->stage, b->stage));
  EXPECT_EQ(a->attempts, b->attempts);
  EXPECT_FALSE(SameStage(a->stage, c->stage));
}

TEST(Generator, HonoursTheMovesRangeAndPassesEveryCheck) {
  struct Case {
    int planks, layers, minMoves, maxMoves;
  };
  const Case cases[] = {{1, 1, 1, 2}, {2, 1, 2, 3}, {4, 2, 4, 5}, {5, 3, 5, 7}};
  for (const Case& c : cases) {
    StageRequest r = Small(c.planks, c.layers, c.minMoves, c.maxMoves);
    r.coveredHoles = c.planks > 3 ? 1 : 0;
    r.mustUse = {PlankType::Custom_shape_Square_small};
    for (uint64_t seed : {1u, 2u}) {
      auto g = GenerateStage(r, seed);
      ASSERT_TRUE(g) << c.planks << " planks, seed " << seed;
      SCOPED_TRACE(testing::Message() << c.planks << " planks, seed " << seed);
      EXPECT_GE(g->fewestMoves, c.minMoves);
      EXPECT_LE(g->fewestMoves, c.maxMoves);
      EXPECT_EQ(static_cast<int>(g->stage.planksData.size()), c.planks);
      SolveResult solved = Solve(g->stage);
      ASSERT_EQ(solved.status, SolveStatus::Solved);
      EXPECT_EQ(solved.fewestMoves, g->fewestMoves);
      bool square = false;
      for (const auto& p : g->stage.planksData) square = square || p.plankType == PlankType::Custom_shape_Square_small;
      EXPECT_TRUE(square);

      LevelData level;
      level.stages = {g->stage};
      std::vector<std::string> errors;
      EXPECT_TRUE(ValidateLevel(level, "generated", 1, errors)) << (errors.empty() ? "" : errors.front());
      std::vector<std::string> issues;
      StageModel model(g->stage);
      EXPECT_TRUE(CheckStaticLayout(g->stage, model, r.rules, &issues)) << (issues.empty() ? "" : issues.front());
      // And it reads back from its file unchanged.
      LevelData back;
      ASSERT_TRUE(ParseLevel("generated.json", 1, SerializeLevel(level), back, errors));
      EXPECT_TRUE(SameStage(back.stages[0], g->stage));
    }
  }
}

TEST(Generator, VetoedCandidatesMakeWayForTheNextOne) {
  StageRequest r = Small(2, 1, 2, 3);
  auto free = GenerateStage(r, 5);
  ASSERT_TRUE(free);
  int asked = 0;
  std::vector<StageData> refused;
  auto vetoed = GenerateStage(r, 5, [&](const StageData& s) {
    if (++asked > 2) return true;
    refused.push_back(s);
    return false;
  });
  ASSERT_TRUE(vetoed);
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(SameStage(refused.front(), free->stage));
  for (const auto& s : refused) EXPECT_FALSE(SameStage(s, vetoed->stage));
  // Same seed and same answers from the veto: the same stage again.
  asked = 0;
  auto again = GenerateStage(r, 5, [&](const StageData&) { return ++asked > 2; });
  ASSERT_TRUE(again);
  EXPECT_TRUE(SameStage(again->stage, vetoed->stage));

  r.maxAttempts = 50;
  EXPECT_FALSE(GenerateStage(r, 5, [](const StageData&) { return false; }).has_value());
}

TEST(Generator, ClearPathsBuildsLosableBoardsOfManyLayersThatPassEveryCheck) {
  StageRequest r = ClearPathsRequest(6, 4, 4, 12);
  r.coveredHoles = 2;
  // Losable by random play, but not too often.
  r.maxStuckShare = 0.4;
  for (uint64_t seed : {1u, 2u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    auto g = GenerateStage(r, seed);
    ASSERT_TRUE(g);
    EXPECT_GT(g->deadEnds, 0u);
    Difficulty d = MeasureDifficulty(StageModel(g->stage));
    EXPECT_GT(d.stuckShare, 0.0);
    EXPECT_LE(d.stuckShare, 0.4);
    EXPECT_EQ(static_cast<int>(g->stage.planksData.size()), 6);
    EXPECT_FALSE(g->mirrored);
    int top = 0;
    for (const auto& p : g->stage.planksData) top = std::max(top, p.plankLayer);
    EXPECT_EQ(top, 3);
    StageModel model(g->stage);
    EXPECT_EQ(FirstMotionIssue(model, r.rules, r.maxStates), "");
    EXPECT_EQ(Solve(g->stage).status, SolveStatus::Solved);
    // The same seed gives the same board.
    auto again = GenerateStage(r, seed);
    ASSERT_TRUE(again);
    EXPECT_TRUE(SameStage(again->stage, g->stage));
  }
}

TEST(Generator, GrowthAddsPlanksToABoardThatPassesAndEveryGrownBoardPassesEveryCheck) {
  StageRequest r = GrowingRequest(5, 4, 8);
  r.coveredHoles = 1;
  // Every board on the way, grown ones included, is lost by random play at least this often, as the
  // difficulty measure finds it.
  r.minStuckShare = 0.15;
  int grewSome = 0;
  for (uint64_t seed : {1u, 2u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    GeneratorStats st;
    auto g = GenerateStage(r, seed, {}, &st);
    ASSERT_TRUE(g);
    EXPECT_EQ(static_cast<int>(g->stage.planksData.size()), 5 + g->grown);
    EXPECT_LE(g->stage.planksData.size(), 8u);
    grewSome += g->grown > 0;
    StageModel model(g->stage);
    std::vector<std::string> issues;
    EXPECT_TRUE(CheckStaticLayout(g->stage, model, r.rules, &issues)) << (issues.empty() ? "" : issues.front());
    EXPECT_EQ(FirstMotionIssue(model, r.rules, r.maxStates), "");
    SolveResult solved = Solve(g->stage);
    ASSERT_EQ(solved.status, SolveStatus::Solved);
    EXPECT_EQ(solved.fewestMoves, g->fewestMoves);
    EXPECT_GT(g->deadEnds, 0u);
    EXPECT_GE(MeasureDifficulty(model).stuckShare, 0.15);
    if (seed == 1) {
      auto again = GenerateStage(r, seed);
      ASSERT_TRUE(again);
      EXPECT_TRUE(SameStage(again->stage, g->stage));
    }
  }
  EXPECT_GT(grewSome, 0);
}

TEST(Generator, ABoardThatMustEndHardGrowsOnTheUsualShareAndEndsThatHard) {
  StageRequest r = GrowingRequest(5, 4, 8);
  r.coveredHoles = 1;
  r.minStuckShare = 0.15;
  r.minGrownStuckShare = 0.45;
  StageRequest plain = r;
  plain.minGrownStuckShare = 0;
  int grewSome = 0, easierWithout = 0;
  for (uint64_t seed : {1u, 2u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    auto g = GenerateStage(r, seed);
    ASSERT_TRUE(g);
    grewSome += g->grown > 0;
    EXPECT_GE(g->stuckShare, 0.45);
    EXPECT_GE(MeasureDifficulty(StageModel(g->stage)).stuckShare, 0.45);
    auto p = GenerateStage(plain, seed);
    ASSERT_TRUE(p);
    easierWithout += p->stuckShare < 0.45;
  }
  EXPECT_GT(grewSome, 0);
  // The fixture shows the point: the same requests without it end easier.
  EXPECT_GT(easierWithout, 0);
}

TEST(Generator, GrowCandidateKeepsTheBoardAndAddsOnePlankOnItsLayers) {
  StageRequest r = Small(4, 3, 3, 10);
  r.clearPaths = true;
  r.clearSwings = false;
  r.maxAttempts = 400;
  auto g = GenerateStage(r, 11);
  ASSERT_TRUE(g);
  int grownOnce = 0;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    auto grown = GrowCandidate(g->stage, r, seed);
    if (!grown) continue;
    ++grownOnce;
    ASSERT_EQ(grown->planksData.size(), g->stage.planksData.size() + 1);
    // Every plank stays where it was (it may have gained holes for the new plank's screws), every base
    // hole stays, and the new plank is on one of the board's layers.
    for (const auto& p : g->stage.planksData) {
      bool kept = std::any_of(grown->planksData.begin(), grown->planksData.end(), [&](const PlankLevelData& q) {
        return q.plankType == p.plankType && q.position == p.position && q.rotation == p.rotation &&
               q.screwsPositions.size() >= p.screwsPositions.size();
      });
      EXPECT_TRUE(kept);
    }
    for (const auto& h : g->stage.holePositions)
      EXPECT_NE(std::find(grown->holePositions.begin(), grown->holePositions.end(), h), grown->holePositions.end());
    for (const auto& q : grown->planksData) EXPECT_LT(q.plankLayer, 3);
  }
  EXPECT_GT(grownOnce, 0);
}

TEST(Generator, GrowthPutsPlanksInPathsOfTheirLayerOnlyWhereNoClearPlaceIsFoundForTheWalkToJudge) {
  StageRequest strict = GrowingRequest(5, 3, 9);
  strict.shapes.push_back(PlankType::Normal_size_5);
  StageRequest ordered = strict;
  ordered.growPlankPaths = 2;
  ordered.growLatePathHoles = 4;
  auto g = GenerateStage(strict, 3);
  ASSERT_TRUE(g);
  // Where a place with clear paths is found, it is the same place; elsewhere some boards gain a plank
  // in the way of one of its layer, which the walk then judges: it meets the states in which one of
  // them moves into the other.
  int same = 0, inPaths = 0, caught = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    auto a = GrowCandidate(g->stage, strict, seed);
    bool metPaths = false;
    auto b = GrowCandidate(g->stage, ordered, seed, nullptr, &metPaths);
    if (a) {
      ASSERT_TRUE(b);
      EXPECT_TRUE(SameStage(*a, *b)) << "seed " << seed;
      EXPECT_FALSE(metPaths);
      ++same;
    } else if (b && metPaths) {
      ++inPaths;
      std::string issue = FirstMotionIssue(StageModel(*b), ordered.rules, ordered.maxStates);
      caught += issue.find(" onto plank") != std::string::npos || issue.find(" into plank") != std::string::npos;
    }
  }
  EXPECT_GT(same, 0);
  EXPECT_GT(inPaths, 0);
  EXPECT_GT(caught, 0);
  // Every board grown that way and kept passes every check.
  for (uint64_t seed : {1u, 2u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    auto o = GenerateStage(ordered, seed);
    ASSERT_TRUE(o);
    StageModel model(o->stage);
    std::vector<std::string> issues;
    EXPECT_TRUE(CheckStaticLayout(o->stage, model, ordered.rules, &issues)) << (issues.empty() ? "" : issues.front());
    EXPECT_EQ(FirstMotionIssue(model, ordered.rules, ordered.maxStates), "");
    EXPECT_EQ(Solve(o->stage).status, SolveStatus::Solved);
  }
}

TEST(Generator, BoardCoverageCountsOverlapsOnce) {
  const PlankShape& bar = ShapeOf(PlankType::Normal_size_4);
  PlankPose a{{0, 0}, 0, {1, 1}}, b{{0, 3}, 0, {1, 1}};
  float one = BoardCoverage({&bar}, {a});
  EXPECT_GT(one, 0.005f);
  EXPECT_NEAR(BoardCoverage({&bar, &bar}, {a, a}), one, 1e-6f);
  EXPECT_NEAR(BoardCoverage({&bar, &bar}, {a, b}), 2 * one, 1e-3f);
  // Off the board counts for nothing.
  EXPECT_EQ(BoardCoverage({&bar}, {PlankPose{{40, 0}, 0, {1, 1}}}), 0.0f);
}

TEST(Generator, ScaledPlanksHaveTheirHolesAtTheScaledSitesAndPassEveryCheck) {
  // As drawn larger alike both ways, and with the straight bars stretched along their length.
  struct Run {
    float barLength;
    uint64_t seed;
  };
  for (Run run : {Run{0, 1}, Run{0, 2}, Run{2.0f, 1}, Run{2.0f, 2}}) {
    const float barLength = run.barLength;
    const uint64_t seed = run.seed;
    StageRequest r = GrowingRequest(5, 3, 7);
    r.plankScale = 1.4f;
    r.bigPlankScale = 1.2f;
    r.bigShapeArea = 4.5f;
    r.barLength = barLength;
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", bars " << barLength << " long");
    auto g = GenerateStage(r, seed);
    ASSERT_TRUE(g);
    for (const auto& p : g->stage.planksData) {
      const PlankShape& shape = ShapeOf(p.plankType);
      float same = shape.area >= 4.5f ? 1.2f : 1.4f;
      engine::Vec2 want = barLength > 0 && IsStraightBar(p.plankType) ? engine::Vec2{barLength, 1.4f} : engine::Vec2{same, same};
      EXPECT_EQ(p.scale.x, want.x);
      EXPECT_EQ(p.scale.y, want.y);
      // Hole offsets are stored unscaled: a site at h on the shape sits at h times the scale.
      for (const auto& h : p.screwsPositions) {
        bool atSite = std::any_of(shape.holeSites.begin(), shape.holeSites.end(), [&](engine::Vec2 site) {
          return engine::Vec2::Distance({site.x * want.x, site.y * want.y}, h.xy()) < 1e-3f;
        });
        EXPECT_TRUE(atSite) << PlankTypeName(p.plankType) << " hole (" << h.x << ", " << h.y << ")";
      }
    }
    LevelData level;
    level.stages = {g->stage};
    std::vector<std::string> errors;
    EXPECT_TRUE(ValidateLevel(level, "scaled", 0, errors)) << (errors.empty() ? "" : errors.front());
    StageModel model(g->stage);
    std::vector<std::string> issues;
    EXPECT_TRUE(CheckStaticLayout(g->stage, model, r.rules, &issues)) << (issues.empty() ? "" : issues.front());
    EXPECT_EQ(FirstMotionIssue(model, r.rules, r.maxStates), "");
    EXPECT_EQ(Solve(g->stage).status, SolveStatus::Solved);
  }
}

TEST(Generator, SamplesOfAScaledPlankStayAsCloseAsAtItsOwnSize) {
  // The overlap tests widen their clearance by about the sample spacing only: a plank drawn larger
  // must not spread its samples wider apart.
  LevelRng rng(5);
  auto worstGap = [&](const PlankShape& shape, const PlankPose& pose, const std::vector<Vec2>& samples) {
    Vec2 lo, hi;
    ShapeWorldBounds(shape, pose, lo, hi);
    float worst = 0;
    for (int i = 0; i < 600; ++i) {
      Vec2 p{lo.x + (hi.x - lo.x) * rng.Unit(), lo.y + (hi.y - lo.y) * rng.Unit()};
      if (!ShapeContains(shape, pose, p)) continue;
      float nearest = 1e9f;
      for (Vec2 s : samples) nearest = std::min(nearest, Vec2::Distance(pose.ToWorld(s), p));
      worst = std::max(worst, nearest);
    }
    return worst;
  };
  struct Case {
    PlankType type;
    Vec2 scale;
  };
  for (Case c : {Case{PlankType::Normal_size_4, {1.4f, 1.4f}}, Case{PlankType::Custom_shape_Star, {1.4f, 1.4f}},
                 Case{PlankType::Custom_size_Donut, {1.4f, 1.4f}}, Case{PlankType::Normal_size_4, {2.2f, 1.4f}}}) {
    const PlankType type = c.type;
    const PlankShape& shape = ShapeOf(type);
    PlankPose own{{0.3f, -0.2f}, 30, {1, 1}}, larger{{0.3f, -0.2f}, 30, c.scale};
    // A stretched bar's samples lie on it (its caps are round, not the shape's stretched).
    for (Vec2 s : ShapeSamples(type, larger.scale))
      ASSERT_TRUE(ShapeContains(shape, larger, larger.ToWorld(s))) << PlankTypeName(type) << " " << s.x << ", " << s.y;
    float atOwnSize = worstGap(shape, own, ShapeSamples(type, own.scale));
    float scaled = worstGap(shape, larger, ShapeSamples(type, larger.scale));
    float spread = worstGap(shape, larger, ShapeSamples(type));
    // No point of the plank farther than a sample spacing from a sample, as at its own size; the
    // own-size samples stretched over the larger plank leave wider gaps.
    EXPECT_LT(atOwnSize, kSampleSpacing) << PlankTypeName(type);
    EXPECT_LT(scaled, kSampleSpacing) << PlankTypeName(type);
    EXPECT_GT(spread, kSampleSpacing) << PlankTypeName(type);
  }
}

TEST(LevelPlan, PlannedLevelIsReproducibleAndCarriesItsExtras) {
  auto plans = ShippedLevelPlan(30);
  const LevelPlan& plan = plans[19];  // level 20: three stages and a milestone reward
  ASSERT_EQ(plan.number, 20);
  auto a = BuildLevel(plan, LevelSeed(1, 20));
  auto b = BuildLevel(plan, LevelSeed(1, 20));
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->level.stages.size(), 3u);
  for (size_t s = 0; s < 3; ++s) EXPECT_TRUE(SameStage(a->level.stages[s], b->level.stages[s]));
  EXPECT_TRUE(a->level.overrideLevelReward.enabled);
  EXPECT_FALSE(a->level.powerUpsReward.empty());
  EXPECT_TRUE(a->level.useInRandomizer);
  const LevelPlan& timed = plans[24];  // level 25 runs on its own timer
  for (const auto& sp : timed.stages) {
    ASSERT_TRUE(sp.timer.has_value());
    EXPECT_GE(*sp.timer, 45);
    EXPECT_LE(*sp.timer, 180);
  }
}

TEST(Generator, StuckShareWindowAndTargetPickTheBoard) {
  StageRequest r = Small(4, 2, 3, 7);
  r.openHoles = 2;
  r.mustBeLosable = true;
  r.minStuckShare = 0.01;
  for (uint64_t seed : {3u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    auto first = GenerateStage(r, seed);
    ASSERT_TRUE(first);
    double firstStuck = MeasureDifficulty(StageModel(first->stage)).stuckShare;
    EXPECT_EQ(first->stuckShare, firstStuck);
    EXPECT_GE(firstStuck, 0.01);
    // The first board found is in every larger pool, so a target can only bring the pick nearer.
    StageRequest pool = r;
    pool.pickBestOf = 4;
    for (double target : {0.0, 1.0}) {
      pool.targetStuckShare = target;
      auto g = GenerateStage(pool, seed);
      ASSERT_TRUE(g);
      double stuck = MeasureDifficulty(StageModel(g->stage)).stuckShare;
      EXPECT_EQ(g->stuckShare, stuck);
      EXPECT_LE(std::abs(stuck - target), std::abs(firstStuck - target)) << "target " << target;
    }
    // A window above the first board's share refuses it.
    StageRequest harder = r;
    harder.minStuckShare = firstStuck + 0.01;
    harder.maxAttempts = first->attempts;
    GeneratorStats stats;
    EXPECT_FALSE(GenerateStage(harder, seed, {}, &stats).has_value());
    EXPECT_GE(stats.tooEasy, 1);
  }
}
