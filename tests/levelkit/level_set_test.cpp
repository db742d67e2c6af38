/*
 * Holds the shipped level database to what players rely on: it loads without errors, its boards
 * can be solved, and difficulty climbs from first level to last. The tests read the same loaded
 * data and leave it unchanged, so they can run in any order. Stages go from the database into the
 * solver, and one test replays the solver's moves on a stage model while the motion and layout
 * checks watch. Level numbers in messages and limits count from 1, while indices into the database
 * count from 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <set>

#include "puzzle/level/level_loader.h"
#include "tests/support/shipped_levels.h"
#include "tools/levelkit/layout_check.h"
#include "tools/levelkit/level_plan.h"
#include "tools/levelkit/solver.h"

using namespace levelkit;
using engine::Vec2;

namespace {

// The shipped database, loaded once for the whole binary.
class ShippedLevels : public testing::Test {
 protected:
  const LevelDatabase* db_ = &testing_support::ShippedLevels().database;
  const LevelLoadResult* result_ = &testing_support::ShippedLevels().load;
};

// Holes and planks are compared in their stored order, so the same board listed in another order
// counts as different. Timers are left out: two stages that differ only in their time limit count
// as alike.
bool SameStage(const StageData& a, const StageData& b) {
  return a.holePositions == b.holePositions && a.planksData == b.planksData;
}

}  // namespace

TEST_F(ShippedLevels, EveryLevelLoadsAndValidates) {
  EXPECT_TRUE(result_->ok);
  EXPECT_EQ(result_->refusedLevels, 0);
  for (const auto& e : result_->errors) ADD_FAILURE() << e;
  EXPECT_GE(db_->AmountOfLevels(), 300);
}

TEST_F(ShippedLevels, EveryStageIsSolvedAndPassesTheLayoutAndMotionChecks) {
  for (int i = 0; i < db_->AmountOfLevels(); ++i) {
    const LevelData& level = db_->levels[i];
    for (size_t s = 0; s < level.stages.size(); ++s) {
      SCOPED_TRACE(testing::Message() << "level " << i + 1 << " stage " << s);
      SolveResult r = Solve(level.stages[s]);
      // An ASSERT ends the whole test, so levels after the first unsolved stage go unchecked; the
      // replay below needs a full solution to follow.
      ASSERT_EQ(r.status, SolveStatus::Solved);
      EXPECT_TRUE(r.minimal);
      StageModel model(level.stages[s]);
      // The motion checks along the solution (planks of a layer and screws out of each other's way);
      // the generator and `levelgen check` walk every reachable state, which takes minutes.
      MotionCheck motion(model, RulesForLevel(i + 1));
      SolverState st = model.Initial();
      // The starting position is checked before any move, with the same state as before and after
      // and no effects.
      EXPECT_TRUE(motion.Visit(st, {}, st, {})) << motion.Issue();
      for (auto m : r.moves) {
        // Apply changes the state in place, so the earlier state is copied first; the motion check
        // needs both sides of the move.
        SolverState before = st;
        std::vector<PlankEffect> effects;
        ASSERT_TRUE(model.Apply(st, m, &effects));
        EXPECT_TRUE(motion.Visit(before, m, st, effects)) << motion.Issue();
      }
      EXPECT_TRUE(StageModel::IsWon(st));
      std::vector<std::string> issues;
      EXPECT_TRUE(CheckStaticLayout(level.stages[s], model, {}, &issues)) << (issues.empty() ? "" : issues.front());
    }
  }
}

TEST_F(ShippedLevels, LevelOneIsTheTutorialBoard) {
  ASSERT_GE(db_->AmountOfLevels(), 1);
  const LevelData& one = db_->levels[0];
  EXPECT_FALSE(one.useInRandomizer);
  ASSERT_EQ(one.stages.size(), 1u);
  const StageData& s = one.stages[0];
  ASSERT_EQ(s.holePositions.size(), 2u);
  ASSERT_EQ(s.planksData.size(), 1u);
  const HoleData& upper = s.holePositions[0];
  const HoleData& lower = s.holePositions[1];
  EXPECT_GT(upper.position.y, lower.position.y);
  EXPECT_FALSE(upper.hasScrew);
  EXPECT_TRUE(lower.hasScrew);
  // The one plank is held by that screw alone and hangs at rest straight below it.
  StageModel model(s);
  const PlankState& plank = model.Initial().planks[0];
  ASSERT_EQ(std::popcount(plank.engaged), 1);
  const PoseInfo& pose = model.Pose(0, plank.pose);
  // The pivot is an index into the stage's holes, so 1 is the lower hole, the one with the screw.
  EXPECT_EQ(pose.pivotBase, 1);
  // The pose worked out by the model must match the authored one to within 0.001, or the plank
  // would shift from where the level places it.
  PlankPose authored = AuthoredPose(s.planksData[0]);
  EXPECT_NEAR(pose.pose.position.x, authored.position.x, 1e-3);
  EXPECT_NEAR(pose.pose.position.y, authored.position.y, 1e-3);
  Vec2 centre = authored.ToWorld(ShapeOf(s.planksData[0].plankType).centroid);
  EXPECT_NEAR(centre.x, lower.position.x, 1e-3);
  EXPECT_LT(centre.y, lower.position.y);
  SolveResult r = Solve(s);
  // The whole solution is one move, from the lower hole 1 to the free upper hole 0.
  EXPECT_EQ(r.moves, (std::vector<ScrewMove>{{1, 0}}));
}

// Each pair of levels is compared once, stage against stage; stages within one level are not
// compared with each other.
TEST_F(ShippedLevels, NoTwoLevelsAlike) {
  for (int i = 0; i < db_->AmountOfLevels(); ++i)
    for (int j = i + 1; j < db_->AmountOfLevels(); ++j)
      for (const auto& a : db_->levels[i].stages)
        for (const auto& b : db_->levels[j].stages)
          EXPECT_FALSE(SameStage(a, b)) << "levels " << i + 1 << " and " << j + 1 << " share a board";
}

TEST_F(ShippedLevels, RampIntroducesShapesStagesAndTimers) {
  std::set<PlankType> types;
  int firstMultiStage = 0, firstCustom = 0, timed = 0;
  bool secondLayerEarly = false;
  for (int i = 0; i < db_->AmountOfLevels(); ++i) {
    const LevelData& level = db_->levels[i];
    int number = i + 1;
    // Zero means not found yet, which works because level numbers start at 1. It also makes the
    // lower bounds at the end fail if no such level exists.
    if (level.stages.size() > 1 && !firstMultiStage) firstMultiStage = number;
    EXPECT_LE(level.stages.size(), 3u);
    for (const auto& st : level.stages) {
      // Only stages with their own timer are held to these limits. A solution of 10 moves needs at
      // least 60; up to 7 moves (42) the floor of 45 is the stricter one.
      if (st.timerOverride.enabled) {
        ++timed;
        EXPECT_GE(st.timerOverride.value, 45) << "level " << number;
        EXPECT_LE(st.timerOverride.value, 180) << "level " << number;
        // Room for the shortest solution at a steady pace, however many planks were grown onto the board.
        EXPECT_GE(st.timerOverride.value, 6.0f * Solve(st).fewestMoves) << "level " << number;
      }
      for (const auto& p : st.planksData) {
        types.insert(p.plankType);
        if (static_cast<int>(p.plankType) >= 10 && !firstCustom) firstCustom = number;
        if (number <= 5) {
          EXPECT_EQ(p.plankLayer, 0) << "level " << number;
        }
        if (number <= 10 && p.plankLayer == 1) secondLayerEarly = true;
      }
    }
  }
  EXPECT_EQ(types.size(), AllPlankTypes().size());
  EXPECT_GT(firstCustom, 10);
  EXPECT_TRUE(secondLayerEarly);
  EXPECT_GE(firstMultiStage, 11);
  EXPECT_LE(firstMultiStage, 15);
  EXPECT_GT(timed, 0);
  EXPECT_TRUE(db_->HasRandomizerLevel());
}

TEST_F(ShippedLevels, FewestMovesGrowFromAFewToMany) {
  // Takes a level number counted from 1 and solves only that level's last stage.
  auto lastStageMoves = [&](int number) { return Solve(db_->levels[number - 1].stages.back()).fewestMoves; };
  for (int n = 1; n <= 5; ++n) EXPECT_LE(lastStageMoves(n), 3) << "level " << n;
  int late = 0, count = 0;
  for (int n = db_->AmountOfLevels() - 19; n <= db_->AmountOfLevels(); ++n, ++count) late += lastStageMoves(n);
  // Comparing the sum with 8 times the count avoids rounding an average: twenty levels need at
  // least 160 moves together, so single levels may fall below 8.
  EXPECT_GE(late, 8 * count) << "the last twenty levels average under 8 moves";
}
