#include "engine/storage/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/save_fixtures.h"

TEST(PersistentDataPath, OverrideIsCreatedAndClearingItReturnsToThePlatformFolder) {
  save_fixtures::TempDir dir;
  engine::SetPersistentDataPath(dir.File("nested/data/"));
  EXPECT_EQ(engine::PersistentDataPath(), dir.File("nested/data"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("nested/data")));

  // The platform folder is the game's folder under the user's data home.
  setenv("XDG_DATA_HOME", dir.File("home").c_str(), 1);
  engine::SetPersistentDataPath("");
  EXPECT_EQ(engine::PersistentDataPath(), dir.File("home/ScrewJam/ScrewsPuzzle"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("home/ScrewJam/ScrewsPuzzle")));
  unsetenv("XDG_DATA_HOME");
}
