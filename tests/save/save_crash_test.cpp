// A game saving in a loop is killed at random moments; every run after it must load the last
// completed save or the one in progress, never a damaged file and never a fresh start.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/paths.h"
#include "startup/save/save_controller.h"
#include "tests/support/save_fixtures.h"
#include "tests/support/test_runtime.h"

namespace {

[[noreturn]] void SaveForever(const std::string& dir, int ackFd) {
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
    if (write(ackFd, &counter->count, sizeof(int)) != sizeof(int)) _exit(3);
  }
}

TEST(SaveCrash, EveryRunAfterASigkillLoadsTheLastOrTheNextSave) {
  save_fixtures::TempDir dir;
  std::mt19937 random(7);
  int acknowledged = 0;
  int fromBackup = 0;
  for (int round = 0; round < 40; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      SaveForever(dir.path(), fds[1]);
    }
    close(fds[1]);
    int wanted = std::uniform_int_distribution<int>(1, 6)(random);
    int value = 0;
    for (int seen = 0; seen < wanted; ++seen) {
      ASSERT_EQ(read(fds[0], &value, sizeof value), static_cast<ssize_t>(sizeof value)) << "saver died";
      acknowledged = value;
    }
    // A spin of random length (no clock involved) spreads the kill over every phase of a write.
    save_fixtures::Spin(std::uniform_int_distribution<int>(0, 3000000)(random));
    kill(child, SIGKILL);
    while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) acknowledged = value;
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    engine::LogCapture log;
    SaveStore store(dir.path());
    store.Load(0);
    int loaded = store.GetSaveObject<save_fixtures::CounterRecord>(HashString("counter"))->count;
    EXPECT_TRUE(loaded == acknowledged || loaded == acknowledged + 1)
        << "round " << round << ": loaded " << loaded << " after acknowledging " << acknowledged;
    EXPECT_FALSE(log.Contains("starting a new save")) << "round " << round;
    EXPECT_FALSE(log.Contains("cannot load")) << "round " << round;
    if (log.Contains("loaded the previous save")) ++fromBackup;
    acknowledged = loaded;  // the next child goes on from what was loaded
  }
  RecordProperty("loads_from_backup", fromBackup);
}

}  // namespace
