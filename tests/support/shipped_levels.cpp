/*
 * Loads the level database on the first call and hands out that same set, with its load result, on
 * every later one.
 */
#include "tests/support/shipped_levels.h"

#include <string>

namespace testing_support {

const ShippedLevelSet& ShippedLevels() {
  static const ShippedLevelSet* set = [] {
    auto* s = new ShippedLevelSet;
    s->load = LoadLevelDatabase(std::string(SCREWS_SOURCE_DIR) + "/assets/levels/database.json", s->database);
    return s;
  }();
  return *set;
}

}  // namespace testing_support
