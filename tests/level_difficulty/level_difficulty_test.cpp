// How hard the shipped levels are for random play. Thousands of playouts a stage over every level:
// these run with the content tests in the optimised build.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "puzzle/level/level_loader.h"
#include "tests/support/shipped_levels.h"
#include "tools/levelkit/difficulty.h"
#include "tools/levelkit/level_plan.h"
#include "tools/levelkit/stage_model.h"

using namespace levelkit;

namespace {

// The shipped database, loaded once for the whole binary.
class ShippedDifficulty : public testing::Test {
 protected:
  const LevelDatabase* db_ = &testing_support::ShippedLevels().database;
};

// A level is as hard for random play as its hardest stage.
double HardestStuckShare(const std::vector<double>& stageShares) {
  return *std::max_element(stageShares.begin(), stageShares.end());
}

// Every fifth level (from 9) is a breather: random play must lose it less often than either neighbour.
void ExpectBreathersBelowNeighbours(const std::map<int, std::vector<double>>& shares) {
  for (const auto& [n, stages] : shares) {
    if (n % 5 != 4 || !shares.count(n - 1) || !shares.count(n + 1)) continue;
    double breather = HardestStuckShare(stages);
    EXPECT_LT(breather, HardestStuckShare(shares.at(n - 1))) << "breather " << n << " against level " << n - 1;
    EXPECT_LT(breather, HardestStuckShare(shares.at(n + 1))) << "breather " << n << " against level " << n + 1;
  }
}

}  // namespace

TEST_F(ShippedDifficulty, RandomPlayCanLoseEveryStageOfTheStuckRampAndItsBreathersLeast) {
  std::map<int, std::vector<double>> shares;
  for (int n = kFirstStuckRampLevel; n <= std::min(kLastStuckRampLevel, db_->AmountOfLevels()); ++n) {
    const LevelData& level = db_->levels[n - 1];
    for (size_t s = 0; s < level.stages.size(); ++s) {
      shares[n].push_back(MeasureDifficulty(StageModel(level.stages[s])).stuckShare);
      EXPECT_GE(shares[n].back(), 0.01) << "level " << n << " stage " << s;
    }
  }
  ExpectBreathersBelowNeighbours(shares);
}

TEST_F(ShippedDifficulty, BreathersPastTheStuckRampAreLostLessThanTheirNeighbours) {
  std::map<int, std::vector<double>> shares;
  for (int n = kLastStuckRampLevel + 1; n <= db_->AmountOfLevels(); ++n) {
    // Breathers (n % 5 == 4) and the levels either side of them.
    if (n % 5 != 3 && n % 5 != 4 && n % 5 != 0) continue;
    for (const auto& stage : db_->levels[n - 1].stages)
      shares[n].push_back(MeasureDifficulty(StageModel(stage)).stuckShare);
  }
  ExpectBreathersBelowNeighbours(shares);
}
