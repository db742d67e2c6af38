// A game saving in a loop is killed at random moments; every run after it must load the last
// completed save or the one in progress, never a damaged file and never a fresh start.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/paths.h"
#include "startup/save/save_controller.h"
#include "tests/support/kill_loop.h"
#include "tests/support/save_fixtures.h"
#include "tests/support/test_runtime.h"

namespace {

[[noreturn]] void SaveForever(const std::string& dir, int reportFd) {
  engine::Log::SetEcho(false);
  engine::SetPersistentDataPath(dir);
  engine::Runtime rt(testing_support::VirtualOptions());
  SaveController::Init(0, false);
  auto* counter = SaveController::GetSaveObject<save_fixtures::CounterRecord>("counter");
  auto* level = SaveController::GetSaveObject<save_fixtures::LevelRecord>("level");
  for (;;) {
    ++counter->count;
    level->skin = std::string(counter->count % 300, 'k');  // saves of varying length
    SaveController::MarkAsSaveIsRequired();
    SaveController::Save();
    SaveController::WaitForPendingWrites();
    testing_support::Report(reportFd, counter->count);
  }
}

TEST(SaveCrash, EveryRunAfterASigkillLoadsTheLastOrTheNextSave) {
  save_fixtures::TempDir dir;
  std::mt19937 random(7);
  int acknowledged = 0;
  int fromBackup = 0;
  int fromTemporary = 0;
  for (int round = 0; round < 40; ++round) {
    ASSERT_TRUE(testing_support::KillAtRandom(
        random, 6, [&](int reportFd) { SaveForever(dir.path(), reportFd); }, acknowledged))
        << "round " << round;

    engine::LogCapture log;
    SaveStore store(dir.path());
    store.Load(0);
    int loaded = store.GetSaveObject<save_fixtures::CounterRecord>(HashString("counter"))->count;
    EXPECT_TRUE(loaded == acknowledged || loaded == acknowledged + 1)
        << "round " << round << ": loaded " << loaded << " after acknowledging " << acknowledged;
    EXPECT_FALSE(log.Contains("starting a new save")) << "round " << round;
    EXPECT_FALSE(log.Contains("cannot load")) << "round " << round;
    if (log.Contains("loaded the previous save")) ++fromBackup;
    if (log.Contains("loaded the finished write")) ++fromTemporary;
    acknowledged = loaded;  // the next child goes on from what was loaded
  }
  RecordProperty("loads_from_backup", fromBackup);
  RecordProperty("loads_from_temporary", fromTemporary);
}

}  // namespace
