#pragma once
// The game headless (the harness), recorded into a session as it is stepped. Its wall clock starts
// at a fixed date and follows the virtual clock, so the same play recorded again gives the same file.

#include <memory>

#include "startup/replay/session_file.h"
#include "tests/support/game_harness.h"

class SessionRecorder;

namespace testing_support {

class RecordedGame {
 public:
  explicit RecordedGame(uint64_t seed, GameHarnessOptions options = {});
  ~RecordedGame();

  bool Ok() const { return game_ && game_->Ok() && recorder_; }
  GameHarness& game() { return *game_; }
  // Stops recording; the game goes on unrecorded.
  SessionFile Finish();

 private:
  std::unique_ptr<SessionRecorder> recorder_;
  std::unique_ptr<GameHarness> game_;
};

// Plays a session file the way `screws --replay FILE --headless --check` does; answers its exit
// status and its output.
int ReplaySessionFile(const std::string& path, std::string& output);

}  // namespace testing_support
