/*
 * Forks a child that reports ints through a pipe, kills it at a random point and keeps the last
 * value it reported. Parent and child each close the pipe end they do not use, so the child's
 * death shows as end of file. Each started child must be reaped, or its descriptor and process
 * entry linger.
 */
#include "tests/support/kill_loop.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/save_fixtures.h"

namespace testing_support {

ReportingChild ForkReporting(const std::function<void(int reportFd)>& body) {
  ReportingChild child;
  int fds[2];
  if (pipe(fds) != 0) return child;
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return child;
  }
  if (pid == 0) {
    close(fds[0]);
    body(fds[1]);
    // _exit skips the exit handlers and stdio buffers copied from the parent.
    _exit(4);
  }
  // If the parent kept this write end open, reading after the child's death would block forever.
  close(fds[1]);
  child.pid = pid;
  child.readFd = fds[0];
  return child;
}

void Report(int reportFd, int value) {
  if (write(reportFd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) _exit(3);
}

bool ReadReport(const ReportingChild& child, int& value) {
  return read(child.readFd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
}

int Reap(ReportingChild& child) {
  if (child.readFd >= 0) close(child.readFd);
  child.readFd = -1;
  int status = 0;
  if (child.pid > 0 && waitpid(child.pid, &status, 0) != child.pid) status = -1;
  child.pid = -1;
  return status;
}

::testing::AssertionResult KillAtRandom(std::mt19937& random, int maxReports,
                                        const std::function<void(int reportFd)>& body, int& acknowledged) {
  ReportingChild child = ForkReporting(body);
  if (child.pid < 0) return ::testing::AssertionFailure() << "cannot start the child";
  int wanted = std::uniform_int_distribution<int>(1, maxReports)(random);
  int value = 0;
  // With wanted at 3, the kill waits for the third report, though the child may already be further
  // on.
  for (int seen = 0; seen < wanted; ++seen) {
    if (!ReadReport(child, value)) {
      int status = Reap(child);
      return ::testing::AssertionFailure() << "the child died on its own, status " << status;
    }
    acknowledged = value;
  }
  // A spin of random length (no clock involved) spreads the kill over every phase of the work.
  save_fixtures::Spin(std::uniform_int_distribution<int>(0, 3000000)(random));
  kill(child.pid, SIGKILL);
  // Reports already in the pipe were done too.
  while (ReadReport(child, value)) acknowledged = value;
  int status = Reap(child);
  // A child that had already exited is unaffected by the kill, and its status shows a normal exit.
  if (!WIFSIGNALED(status)) return ::testing::AssertionFailure() << "the child stopped on its own, status " << status;
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
