#pragma once
// Child processes that report progress through a pipe, for tests that kill a writer at random
// moments and then check what survived.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <random>

namespace testing_support {

// A forked child whose body writes ints to reportFd; the body must not return (the child ends
// with status 4 if it does).
struct ReportingChild {
  pid_t pid = -1;
  int readFd = -1;
};
ReportingChild ForkReporting(const std::function<void(int reportFd)>& body);
// Sends value to the parent; the child ends with status 3 when the parent is gone.
void Report(int reportFd, int value);
// Reads the next report; false once the child has closed its end.
bool ReadReport(const ReportingChild& child, int& value);
// Closes the read end and waits for the child; answers its wait status.
int Reap(ReportingChild& child);

// One round: starts body, lets it report between 1 and maxReports times, waits a random spin so
// that the kill lands in any phase of the work, kills it with SIGKILL and reads the reports still in
// the pipe. acknowledged ends as the last value reported.
::testing::AssertionResult KillAtRandom(std::mt19937& random, int maxReports,
                                        const std::function<void(int reportFd)>& body, int& acknowledged);

}  // namespace testing_support
