#include <gtest/gtest.h>

#include "tests/support/board_fixtures.h"

#include "tools/levelkit/solver.h"

using namespace levelkit;
using engine::Vec2;
using engine::Vec3;

namespace {

using testing_support::Hole;
using testing_support::Plank;

// A plank lying from (-1, 0) to (1, 0), pinned at both ends; `spare` adds a free hole far away.
StageData TwoScrewBar(bool spare) {
  StageData s;
  s.holePositions = {Hole({-1, 0}, true), Hole({1, 0}, true)};
  if (spare) s.holePositions.push_back(Hole({-3, 4}));
  s.planksData = {Plank(PlankType::Normal_size_2, 0, {0, 0}, 0, {{-1, 0}, {1, 0}})};
  return s;
}

// Which planks are gone after each move of a plan.
std::vector<std::vector<bool>> ReplayGone(const StageModel& model, const std::vector<ScrewMove>& moves) {
  SolverState s = model.Initial();
  std::vector<std::vector<bool>> gone;
  for (auto m : moves) {
    EXPECT_TRUE(model.Apply(s, m));
    std::vector<bool> g;
    for (const auto& p : s.planks) g.push_back(p.Gone());
    gone.push_back(g);
  }
  return gone;
}

}  // namespace

TEST(Solver, OneMoveStageLiftsTheScrewIntoTheUpperHole) {
  StageData s;
  s.holePositions = {Hole({0, 2.5f}), Hole({0, 0.5f}, true)};
  s.planksData = {Plank(PlankType::Normal_size_2, 0, {0, -0.5f}, 90, {{1, 0}})};
  SolveResult r = Solve(s);
  ASSERT_EQ(r.status, SolveStatus::Solved);
  EXPECT_EQ(r.fewestMoves, 1);
  EXPECT_TRUE(r.minimal);
  EXPECT_EQ(r.moves, (std::vector<ScrewMove>{{1, 0}}));
}

TEST(Solver, SpareHoleMakesTheDifferenceBetweenSolvableAndUnsolvable) {
  SolveResult with = Solve(TwoScrewBar(true));
  ASSERT_EQ(with.status, SolveStatus::Solved);
  EXPECT_EQ(with.fewestMoves, 2);  // one end to the spare hole, the other into the hole just left
  StageModel model(TwoScrewBar(true));
  auto gone = ReplayGone(model, with.moves);
  EXPECT_FALSE(gone[0][0]);
  EXPECT_TRUE(gone[1][0]);

  SolveResult without = Solve(TwoScrewBar(false));
  EXPECT_EQ(without.status, SolveStatus::Unsolvable);
  EXPECT_TRUE(without.moves.empty());
  EXPECT_EQ(without.fewestMoves, -1);
}

TEST(Solver, BuiltWithoutSolutionIsReportedUnsolvable) {
  // The only free hole lies under the plank's middle, where the plank has no hole.
  StageData s = TwoScrewBar(false);
  s.holePositions.push_back(Hole({0, 0}));
  SolveResult r = Solve(s);
  EXPECT_EQ(r.status, SolveStatus::Unsolvable);
  EXPECT_GE(r.statesExplored, 1u);
}

TEST(Solver, SwingingPlankCoversAHoleItDidNotCoverBefore) {
  StageData s = TwoScrewBar(true);
  s.holePositions.push_back(Hole({1, -1.5f}));  // below the right end
  StageModel model(s);
  SolverState st = model.Initial();
  EXPECT_TRUE(model.Accepts(st, 3));
  std::vector<PlankEffect> effects;
  ASSERT_TRUE(model.Apply(st, {0, 2}, &effects));  // the left screw leaves: the bar hangs from the right one
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].change, PlankChange::Swings);
  const PlankPose& hanging = model.Pose(0, st.planks[0].pose).pose;
  EXPECT_NEAR(hanging.position.x, 1, 1e-4);
  EXPECT_NEAR(hanging.position.y, -1, 1e-4);
  EXPECT_NEAR(std::fabs(hanging.rotationDeg), 90, 1e-3);
  EXPECT_FALSE(model.Accepts(st, 3));
  EXPECT_TRUE(model.Accepts(st, 0));
}

TEST(Solver, UpperPlankMustGoFirst) {
  // The lower bar stands upright from (0, 0) to (0, -2); a longer upper bar lies over it with holes
  // only at its ends, so it hides both of the lower bar's spots. One spare hole.
  StageData s;
  s.holePositions = {Hole({0, 0}, true), Hole({0, -2}, true), Hole({0, 1}, true), Hole({0, -3}, true),
                     Hole({3, 2})};
  s.planksData = {Plank(PlankType::Normal_size_2, 0, {0, -1}, 90, {{-1, 0}, {1, 0}}),
                  Plank(PlankType::Normal_size_4, 1, {0, -1}, 90, {{-2, 0}, {2, 0}})};
  StageModel model(s);
  SolveResult r = Solve(model, model.Initial());
  ASSERT_EQ(r.status, SolveStatus::Solved);
  EXPECT_EQ(r.fewestMoves, 4);
  // Every first move of the lower bar's screws leads nowhere; the upper bar's ones can be won.
  for (ScrewMove first : model.LegalMoves(model.Initial())) {
    SolverState st = model.Initial();
    ASSERT_TRUE(model.Apply(st, first));
    bool lower = first.from == 0 || first.from == 1;
    EXPECT_EQ(Solve(model, st).status, lower ? SolveStatus::Unsolvable : SolveStatus::Solved)
        << first.from << "->" << first.to;
  }
}

TEST(Solver, HoleTestMeasuresFromTheTopmostHole) {
  struct Case {
    float upperOffset, lowerOffset;  // x offsets of the two planks' holes from the free base hole
    bool accepted;
  };
  const Case cases[] = {
      {0.09f, 0.09f, true},    // a hole 0.09 off is accepted
      {0.11f, 0.11f, false},   // 0.11 is refused
      {0.06f, -0.06f, false},  // each within 0.1 of the base hole, but 0.12 apart
      {0.09f, 0.18f, true},    // 0.18 from the base hole, yet within 0.1 of the topmost hole
  };
  for (const Case& c : cases) {
    StageData s;
    s.holePositions = {Hole({-1, 0}, true), Hole({1, 0}, true), Hole({0, 0})};
    s.planksData = {Plank(PlankType::Normal_size_2, 1, {0, 0}, 0, {{-1, 0}, {1, 0}, {c.upperOffset, 0}}),
                    Plank(PlankType::Normal_size_2, 0, {0, 0}, 0, {{-1, 0}, {1, 0}, {c.lowerOffset, 0}})};
    StageModel model(s);
    std::vector<std::pair<int, int>> pins;
    EXPECT_EQ(model.Accepts(model.Initial(), 2, &pins), c.accepted) << c.upperOffset << " " << c.lowerOffset;
    if (c.accepted) {
      EXPECT_EQ(pins, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}}));
    }
  }
}

TEST(Solver, NextMoveFollowsALiveBoardThatWentItsOwnWay) {
  StageData s = TwoScrewBar(true);
  StageSolver solver(s);
  // The game says the left screw went to the spare hole and the bar hangs from the right screw.
  LiveBoard live;
  live.screws = {{2, {}}, {1, {{0, 1}}}};
  live.planks = {{false, {{1.01f, -0.98f}, 89.0f, {1, 1}}}};
  SolverState st = solver.StateFromLive(live);
  EXPECT_EQ(st.occupied, 0b110u);
  auto next = solver.NextMove(st);
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->from, 1);  // the last screw holding the bar
  SolverState after = st;
  ASSERT_TRUE(solver.Model().Apply(after, *next));
  EXPECT_TRUE(StageModel::IsWon(after));
  EXPECT_FALSE(solver.NextMove(after).has_value());
}

TEST(Solver, FallsBackToBestFirstPastTheStateBound) {
  SolverOptions tight;
  tight.maxOptimalStates = 2;
  StageData s;
  s.holePositions = {Hole({0, 0}, true), Hole({0, -2}, true), Hole({0, 1}, true), Hole({0, -3}, true),
                     Hole({3, 2})};
  s.planksData = {Plank(PlankType::Normal_size_2, 0, {0, -1}, 90, {{-1, 0}, {1, 0}}),
                  Plank(PlankType::Normal_size_4, 1, {0, -1}, 90, {{-2, 0}, {2, 0}})};
  SolveResult r = Solve(s, tight);
  ASSERT_EQ(r.status, SolveStatus::Solved);
  EXPECT_FALSE(r.minimal);
  StageModel model(s);
  SolverState st = model.Initial();
  for (auto m : r.moves) ASSERT_TRUE(model.Apply(st, m));
  EXPECT_TRUE(StageModel::IsWon(st));

  tight.maxBestFirstStates = 2;
  EXPECT_EQ(Solve(s, tight).status, SolveStatus::GaveUp);
}
