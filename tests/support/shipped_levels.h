#pragma once
// The shipped level database, loaded once per test binary and kept for its whole run.

#include "puzzle/level/level_loader.h"

namespace testing_support {

struct ShippedLevelSet {
  LevelDatabase database;
  LevelLoadResult load;
};

const ShippedLevelSet& ShippedLevels();

}  // namespace testing_support
