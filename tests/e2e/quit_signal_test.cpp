// A game asked to stop by a signal saves its progress and exits normally.

#include <gtest/gtest.h>
#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/platform/quit_signals.h"
#include "puzzle/flow/level_controller.h"
#include "tests/support/game_harness.h"
#include "tests/support/kill_loop.h"
#include "tests/support/save_fixtures.h"

namespace {

TEST(QuitSignal, TerminateAndHangupBothSaveAndExit) {
  for (int signal : {SIGTERM, SIGHUP}) {
    save_fixtures::TempDir dir;
    // The child holds still after reporting until the parent has looked at the folder: left running,
    // its auto-save could beat a slow parent to the first save.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    testing_support::ReportingChild child = testing_support::ForkReporting([&](int reportFd) {
      engine::Log::SetEcho(false);
      testing_support::GameHarness game({.dataDir = dir.path()});
      if (!game.Ok()) _exit(5);
      engine::TreatHangupAsTerminate();
      // A new player goes straight into level 1, which changes the level record.
      if (!game.WaitForBoard()) _exit(6);
      testing_support::Report(reportFd, 1);
      close(go[1]);
      char byte = 0;
      while (read(go[0], &byte, 1) < 0 && errno == EINTR) {
      }
      while (!game.app().QuitRequested()) game.Step();
      _exit(0);
    });
    ASSERT_GT(child.pid, 0);
    int ready = 0;
    ASSERT_TRUE(testing_support::ReadReport(child, ready)) << strsignal(signal);
    EXPECT_FALSE(save_fixtures::Exists(dir.File("save"))) << "nothing saved before the signal";
    close(go[0]);
    const char byte = 1;
    ASSERT_EQ(write(go[1], &byte, 1), 1);
    close(go[1]);
    kill(child.pid, signal);
    int status = testing_support::Reap(child);
    ASSERT_TRUE(WIFEXITED(status)) << strsignal(signal) << " ended the game without its quit";
    EXPECT_EQ(WEXITSTATUS(status), 0) << strsignal(signal);
    EXPECT_NE(save_fixtures::RecordJson(save_fixtures::ReadFile(dir.File("save")), "level"), "") << strsignal(signal);
  }
}

}  // namespace
