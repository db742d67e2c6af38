/*
 * Tests that a data folder has one holder at a time, within one process and between two, and that
 * the hold ends with its owner. A lock tries for the folder in its constructor and lets go in its
 * destructor, so scopes and temporaries decide how long it is held. The second test forks a child
 * that reports its status before the parent looks.
 */
#include "engine/storage/data_folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "tests/support/kill_loop.h"
#include "tests/support/save_fixtures.h"

using engine::DataFolderLock;
using Status = DataFolderLock::Status;

namespace {

TEST(DataFolderLock, OneHolderPerFolderUntilItLetsGo) {
  save_fixtures::TempDir dir, other;
  {
    DataFolderLock first(dir.path());
    ASSERT_EQ(first.status(), Status::Held);
    EXPECT_EQ(DataFolderLock(dir.path()).status(), Status::InUse);
    EXPECT_EQ(DataFolderLock(other.path()).status(), Status::Held) << "another folder is another game";
  }
  EXPECT_EQ(DataFolderLock(dir.path()).status(), Status::Held);
}

TEST(DataFolderLock, AnotherProcessHoldsItUntilItDiesHoweverItDies) {
  save_fixtures::TempDir dir;
  testing_support::ReportingChild child = testing_support::ForkReporting([&](int reportFd) {
    DataFolderLock lock(dir.path());
    testing_support::Report(reportFd, static_cast<int>(lock.status()));
    // Stays alive with the lock held; pause returns after a handled signal, hence the loop.
    for (;;) pause();
  });
  ASSERT_GT(child.pid, 0);
  int status = -1;
  ASSERT_TRUE(testing_support::ReadReport(child, status));
  ASSERT_EQ(status, static_cast<int>(Status::Held));
  EXPECT_EQ(DataFolderLock(dir.path()).status(), Status::InUse);
  kill(child.pid, SIGKILL);
  // Reaping waits for the child's death, as kill only sends the signal; without it the check below
  // could come too early.
  EXPECT_TRUE(WIFSIGNALED(testing_support::Reap(child)));
  EXPECT_EQ(DataFolderLock(dir.path()).status(), Status::Held) << "a killed game leaves no stale lock";
}

TEST(DataFolderLock, AFolderThatCannotHoldTheFileGuardsNothing) {
  save_fixtures::TempDir dir;
  save_fixtures::WriteFile(dir.File("plain-file"), "x");
  DataFolderLock lock(dir.File("plain-file"));
  EXPECT_EQ(lock.status(), Status::Unavailable);
  EXPECT_NE(lock.Error().find("game.lock"), std::string::npos) << lock.Error();
}

}  // namespace
