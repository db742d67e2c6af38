/*
 * Attaches a session recorder to the game harness through its hooks, and replays session files
 * with their output captured. The recorder is made before the game starts, is told of each frame
 * while it exists, and goes away at Finish or on destruction.
 */
#include "tests/support/session_recording.h"

#include <cstdio>

#include "engine/core/runtime.h"
#include "startup/replay/session_recorder.h"
#include "startup/replay/session_runner.h"

namespace testing_support {

namespace {
// 2026-01-01 00:00 UTC plus the virtual time since start-up.
class FollowingWallClock : public engine::WallClock {
 public:
  std::chrono::system_clock::time_point UtcNow() const override {
    double since = engine::Runtime::Current().clock().RealtimeSinceStartup();
    return std::chrono::system_clock::time_point(std::chrono::seconds(1767225600)) +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(since));
  }
};
}  // namespace

RecordedGame::RecordedGame(uint64_t seed, GameHarnessOptions options) {
  // The caller's seed and tutorials options are overridden.
  options.seed = seed;
  options.tutorials = true;
  options.beforeStart = [this, seed](engine::App& app) {
    recorder_ = std::make_unique<SessionRecorder>(app, seed, seed * 7919 + 1, std::make_unique<FollowingWallClock>());
  };
  options.afterFrame = [this] {
    // The check lets the game be stepped on after Finish has dropped the recorder.
    if (recorder_) recorder_->AfterFrame();
  };
  game_ = std::make_unique<GameHarness>(options);
}

RecordedGame::~RecordedGame() {
  // The recorder holds the app's events: it goes before the game.
  recorder_.reset();
  game_.reset();
}

SessionFile RecordedGame::Finish() {
  // A second call finds no recorder and gives an empty session.
  SessionFile session = recorder_ ? recorder_->Finish() : SessionFile{};
  recorder_.reset();
  return session;
}

int ReplaySessionFile(const std::string& path, std::string& output) {
  SessionCommand c;
  c.replay = path;
  c.headless = true;
  c.check = true;
  // RunSession writes to a FILE*, so a temporary file collects its output and is rewound before
  // reading.
  std::FILE* out = std::tmpfile();
  int status = RunSession(c, out);
  std::rewind(out);
  output.clear();
  char buffer[512];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) output.append(buffer, n);
  std::fclose(out);
  return status;
}

}  // namespace testing_support
