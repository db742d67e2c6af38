#pragma once
// Records a session of an app: seeds its random sources, notes its wall-clock readings, focus,
// pause and size changes, and its pointer input, and hashes the game state after every frame.
//
//   SessionRecorder recorder(app, seeds);   // before the first frame
//   while (...) { app.StepFrame(); recorder.AfterFrame(); }
//   recorder.Finish().Save(path);

#include <memory>

#include "engine/core/event.h"
#include "startup/replay/session_file.h"

namespace engine {
class App;
class WallClock;
}
class RecordingWallClock;

class SessionRecorder {
 public:
  // The wall-clock readings come from wallClock (the system clock when null).
  SessionRecorder(engine::App& app, uint64_t gameplaySeed, uint64_t cosmeticSeed,
                  std::unique_ptr<engine::WallClock> wallClock = nullptr);
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // Call once after each stepped frame.
  void AfterFrame();
  int Frames() const { return session_.Frames(); }
  // Stops recording and answers the session.
  SessionFile Finish();

 private:
  engine::App& app_;
  SessionFile session_;
  RecordingWallClock* clock_ = nullptr;
  std::shared_ptr<int> frame_ = std::make_shared<int>(0);
  engine::Event<bool>::Id focusId_{};
  engine::Event<bool>::Id pauseId_{};
  int width_ = 0;
  int height_ = 0;
  bool finished_ = false;
};
