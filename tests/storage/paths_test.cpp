/*
 * Tests where the game keeps its data: in an override set by the program, otherwise in a folder
 * under XDG_DATA_HOME or, failing that, under HOME. The tests point these variables into a
 * temporary folder through a guard that puts them back, and clear the override where the platform
 * folder is wanted. Asking for the path is more than a lookup, as it can also move an older folder
 * over.
 */
#include "engine/storage/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/save_fixtures.h"

namespace fs = std::filesystem;

namespace {
// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied, since the pointer from getenv may stop being valid once setenv runs.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // The text is not copied, so the name has to outlive the guard; the tests pass literals.
  const char* name_;
  // Empty means the variable was unset, which is restored differently from one set to an empty
  // string.
  std::optional<std::string> old_;
};

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  save_fixtures::WriteFile(file.string(), text);
}
std::string Read(const fs::path& file) { return save_fixtures::ReadFile(file.string()); }
}  // namespace

TEST(PersistentDataPath, OverrideIsCreatedAndClearingItReturnsToThePlatformFolder) {
  save_fixtures::TempDir dir;
  ScopedEnv xdg("XDG_DATA_HOME", dir.File("home").c_str());
  // The trailing slash is dropped from the path, and both missing levels are made.
  engine::SetPersistentDataPath(dir.File("nested/data/"));
  EXPECT_EQ(engine::PersistentDataPath(), dir.File("nested/data"));
  EXPECT_TRUE(fs::is_directory(dir.File("nested/data")));

  engine::SetPersistentDataPath("");
  EXPECT_EQ(engine::PersistentDataPath(), dir.File("home/screw-puzzle"));
  EXPECT_TRUE(fs::is_directory(dir.File("home/screw-puzzle")));
}

TEST(PersistentDataPath, FollowsTheXdgDataHomeOrFallsBackToHome) {
  save_fixtures::TempDir dir;
  // Kept in a variable because the case below stores only its c_str pointer.
  const std::string xdgDir = dir.File("xdg/");
  struct Case {
    const char* xdg;  // null: unset
    std::string expected;
  } cases[] = {
      {nullptr, dir.File("user/.local/share/screw-puzzle")},
      {"", dir.File("user/.local/share/screw-puzzle")},
      {"relative/data", dir.File("user/.local/share/screw-puzzle")},  // not absolute: ignored
      {xdgDir.c_str(), dir.File("xdg/screw-puzzle")},
  };
  ScopedEnv home("HOME", dir.File("user").c_str());
  engine::SetPersistentDataPath("");
  for (const Case& c : cases) {
    // Undone at the end of each pass. The path has to follow the change at once, with no call to
    // SetPersistentDataPath in between.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(engine::PersistentDataPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(PersistentDataPath, MovesTheOldFolderOverOnceAndNeverOverwritesNewerProgress) {
  save_fixtures::TempDir dir;
  ScopedEnv xdg("XDG_DATA_HOME", dir.File("share").c_str());
  engine::SetPersistentDataPath("");
  const fs::path old = dir.File("share/ScrewJam/ScrewsPuzzle");
  const fs::path now = dir.File("share/screw-puzzle");
  Write(old / "save", "old progress");
  Write(old / "prefs.sqlite", "old prefs");

  // The move happens in this call, as the old files were written only after the override was
  // cleared.
  EXPECT_EQ(engine::PersistentDataPath(), now.string());
  EXPECT_EQ(Read(now / "save"), "old progress");
  EXPECT_EQ(Read(now / "prefs.sqlite"), "old prefs");
  EXPECT_FALSE(fs::exists(dir.File("share/ScrewJam"))) << "the emptied organisation folder stays behind";

  // Once the game has its own folder, a folder of an old version that turns up again is left alone.
  Write(now / "save", "new progress");
  Write(old / "save", "stale progress");
  EXPECT_EQ(engine::PersistentDataPath(), now.string());
  EXPECT_EQ(Read(now / "save"), "new progress");
  EXPECT_EQ(Read(old / "save"), "stale progress");
}
