/*
 * Crashes a child process on purpose and follows the crash file from the handler that writes it to
 * the reporter that tells it on the next start. The child leaves the file in a temporary data
 * folder; the parent reads it back, then runs one frame with the reporter and looks for the crash
 * in the log and the analytics events. A second test feeds the reader broken files.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/crash_handler.h"
#include "engine/storage/paths.h"
#include "reporting/analytics/metrics_manager.h"
#include "reporting/crash/crash_reporter.h"
#include "tests/support/save_fixtures.h"
#include "tests/support/test_runtime.h"

// Exported and never inlined, so that the backtrace names it.
extern "C" __attribute__((noinline)) void ScrewsCrashTestFaultingFrame(volatile int* where) { *where = 1; }

namespace {

// Runs the crashing function in a child with the handler armed; answers how the child ended.
int CrashInChild(const std::string& crashFile) {
  pid_t pid = fork();
  if (pid == 0) {
    engine::InstallCrashHandler(crashFile);
    ScrewsCrashTestFaultingFrame(nullptr);
    // Reached only if the write does not kill the child. Status 0 then fails the caller's check,
    // and _exit keeps the forked copy from running on into the remaining tests or the parent's
    // exit handlers.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

}  // namespace

TEST(CrashReporter, AFatalSignalLeavesTheSignalAndANamedBacktraceAndTheNextStartTellsIt) {
  engine::Log::SetEcho(false);
  save_fixtures::TempDir dir;
  engine::SetPersistentDataPath(dir.path());
  std::filesystem::create_directories(dir.path() + "/crash");
  std::string file = dir.path() + "/crash/last_crash.txt";

  int status = CrashInChild(file);
  // Killed by the signal, or ended by a sanitizer's report that the handler handed it on to (which
  // exits or aborts, as the sanitizer is told to).
  EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0)) << status;
  if (WIFSIGNALED(status)) {
    EXPECT_TRUE(WTERMSIG(status) == SIGSEGV || WTERMSIG(status) == SIGABRT) << status;
  }
  auto crash = engine::ReadCrashFile(file);
  ASSERT_TRUE(crash.has_value());
  // The file must name the original fault even where the child itself ended by SIGABRT or a
  // non-zero exit.
  EXPECT_EQ(crash->signal, SIGSEGV);
  EXPECT_EQ(crash->signalName, "SIGSEGV");
  bool named = false;
  for (const auto& f : crash->frames) named = named || f.find("ScrewsCrashTestFaultingFrame") != std::string::npos;
  EXPECT_TRUE(named) << crash->frames.size() << " frames";

  {
    engine::Runtime rt(testing_support::VirtualOptions());
    engine::LogCapture log;
    auto* go = engine::GameObject::Create("Reports");
    go->AddComponent<MetricsManager>();
    go->AddComponent<CrashReporter>();
    rt.Step();
    EXPECT_TRUE(log.Contains("[CrashReporter]: the last run ended by signal 11 SIGSEGV:"));
    EXPECT_TRUE(log.Contains("ScrewsCrashTestFaultingFrame"));
    std::ifstream events(AnalyticsSdk::FilePath());
    std::string line;
    // The crash must be the first event in the file, so an event written ahead of it would fail
    // the checks below.
    ASSERT_TRUE(std::getline(events, line));
    auto event = nlohmann::json::parse(line);
    EXPECT_EQ(event["event"], "app_crash");
    EXPECT_EQ(event["params"]["signal"], "SIGSEGV");
    EXPECT_NE(event["params"]["backtrace"].get<std::string>().find("ScrewsCrashTestFaultingFrame"), std::string::npos);
    // Told once.
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  engine::SetPersistentDataPath("");
}

TEST(CrashReporter, ReadingRefusesFilesTheHandlerDidNotWrite) {
  save_fixtures::TempDir dir;
  for (const char* text : {"", "hello", "signal x SIGSEGV\n", "signals 11 SIGSEGV\n"}) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the read; opening it again truncates the previous case.
    std::ofstream(dir.File("c.txt")) << text;
    EXPECT_FALSE(engine::ReadCrashFile(dir.File("c.txt")).has_value()) << text;
  }
  EXPECT_FALSE(engine::ReadCrashFile(dir.File("missing.txt")).has_value());
}
