/*
 * Builds an in-memory level database from nested lists of stages, naming the levels "level 1",
 * "level 2" and so on in list order.
 */
#include "tests/support/board_fixtures.h"

namespace testing_support {

std::shared_ptr<LevelDatabase> MakeDatabase(std::initializer_list<std::initializer_list<StageData>> levels) {
  auto db = std::make_shared<LevelDatabase>();
  int n = 0;
  for (auto& stages : levels) {
    LevelData level;
    level.stages.assign(stages.begin(), stages.end());
    level.sourceName = "level " + std::to_string(++n);
    db->levels.push_back(level);
  }
  return db;
}

}  // namespace testing_support
