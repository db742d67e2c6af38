#include <gtest/gtest.h>

#include "tests/support/board_fixtures.h"
#include "tools/levelkit/difficulty.h"
#include "tools/levelkit/solver.h"

using namespace levelkit;

namespace {

using testing_support::Hole;
using testing_support::Plank;

// One screw under one hanging bar: the only move wins.
StageData OneMove() {
  StageData s;
  s.holePositions = {Hole({0, 2.5f}), Hole({0, 0.5f}, true)};
  s.planksData = {Plank(PlankType::Normal_size_2, 0, {0, -0.5f}, 90, {{1, 0}})};
  return s;
}

// A short bar under a long one, one spare hole: moving a screw of the short bar first loses.
StageData Trap() {
  StageData s;
  s.holePositions = {Hole({0, 0}, true), Hole({0, -2}, true), Hole({0, 1}, true), Hole({0, -3}, true), Hole({3, 2})};
  s.planksData = {Plank(PlankType::Normal_size_2, 0, {0, -1}, 90, {{-1, 0}, {1, 0}}),
                  Plank(PlankType::Normal_size_4, 1, {0, -1}, 90, {{-2, 0}, {2, 0}})};
  return s;
}

}  // namespace

TEST(Difficulty, RandomPlayWinsAOneMoveStageAndLosesATrapAsOftenAsItsFirstMovesSay) {
  Difficulty easy = MeasureDifficulty(StageModel(OneMove()));
  EXPECT_TRUE(easy.enumerated);
  EXPECT_EQ(easy.fewestMoves, 1);
  EXPECT_EQ(easy.stuckShare, 0);
  EXPECT_EQ(easy.deadEndShare, 0);
  EXPECT_EQ(easy.decisiveMoves, 0);

  StageModel model(Trap());
  Difficulty trap = MeasureDifficulty(model);
  ASSERT_TRUE(trap.enumerated);
  EXPECT_EQ(trap.fewestMoves, 4);
  EXPECT_GT(trap.deadEndShare, 0);
  EXPECT_GE(trap.decisiveMoves, 1) << "the first move decides";
  // Random play loses at least as often as its first move walks into a dead end.
  auto first = model.LegalMoves(model.Initial());
  int dead = 0;
  for (ScrewMove m : first) {
    SolverState st = model.Initial();
    model.Apply(st, m);
    dead += Solve(model, st).status == SolveStatus::Unsolvable ? 1 : 0;
  }
  ASSERT_GT(dead, 0);
  EXPECT_GE(trap.stuckShare, static_cast<double>(dead) / first.size() - 0.03);
  EXPECT_LT(trap.stuckShare, 1.0);
  // The same seed gives the same figure.
  EXPECT_EQ(MeasureDifficulty(model).stuckShare, trap.stuckShare);
}
