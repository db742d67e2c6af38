/*
 * Takes the preference store through three runtimes and two data directories, so that persistence
 * and separation both show. The first runtime writes and deletes under one directory, the second
 * must find nothing under the other, and the third goes back to the first directory and reads the
 * surviving values. Each path is set before its runtime is built.
 */
#include "engine/storage/player_prefs.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/storage/key_value_store.h"
#include "engine/storage/paths.h"
#include "tests/support/save_fixtures.h"

using engine::PlayerPrefs;
using save_fixtures::TempDir;

TEST(PlayerPrefs, WritesThroughToTheDataDirectoryAndResetsWithTheRuntime) {
  TempDir first, second;
  engine::SetPersistentDataPath(first.path());
  {
    engine::Runtime rt({.virtualClock = true});
    EXPECT_TRUE(PlayerPrefs::SetInt("FIRST_LAUNCH", 1));
    EXPECT_TRUE(PlayerPrefs::SetFloat("CameraScalerWidth", 7.5f));
    EXPECT_TRUE(PlayerPrefs::SetString("UserConsent", "yes"));
    EXPECT_EQ(PlayerPrefs::Store().Path(), first.File("prefs.sqlite"));
    // Another connection sees the write at once: nothing waits for Save().
    engine::KeyValueStore other(first.File("prefs.sqlite"));
    EXPECT_EQ(other.GetInt("FIRST_LAUNCH"), 1);
    EXPECT_TRUE(PlayerPrefs::DeleteKey("UserConsent"));
    EXPECT_FALSE(PlayerPrefs::HasKey("UserConsent"));
    EXPECT_TRUE(PlayerPrefs::Save());
  }
  // The next runtime opens the store afresh, at the directory now set.
  engine::SetPersistentDataPath(second.path());
  {
    engine::Runtime rt({.virtualClock = true});
    EXPECT_FALSE(PlayerPrefs::HasKey("FIRST_LAUNCH"));
    EXPECT_EQ(PlayerPrefs::GetString("UserConsent", "unset"), "unset");
  }
  engine::SetPersistentDataPath(first.path());
  {
    engine::Runtime rt({.virtualClock = true});
    EXPECT_EQ(PlayerPrefs::GetInt("FIRST_LAUNCH"), 1);
    // 7.5 is exact in binary floating point, so plain equality holds.
    EXPECT_EQ(PlayerPrefs::GetFloat("CameraScalerWidth"), 7.5f);
    EXPECT_TRUE(PlayerPrefs::DeleteAll());
    EXPECT_FALSE(PlayerPrefs::HasKey("CameraScalerWidth"));
  }
  // The path outlives the runtimes, so it is emptied for the next test.
  engine::SetPersistentDataPath("");
}
