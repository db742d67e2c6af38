#pragma once
// Plays a recorded session into an app on the virtual clock: the same seeds, wall-clock readings,
// focus, pause and size changes and pointer input on the same frames, with the window's own input
// shut out, and compares the game state after every frame with the recorded hashes.
//
//   SessionPlayer player(app, session);   // before the first frame
//   while (!player.Finished()) { player.BeforeFrame(); app.StepFrame(); player.AfterFrame(); }

#include "startup/replay/session_file.h"

namespace engine {
class App;
}
class ReplayWallClock;

class SessionPlayer {
 public:
  SessionPlayer(engine::App& app, SessionFile session);
  ~SessionPlayer();
  SessionPlayer(const SessionPlayer&) = delete;
  SessionPlayer& operator=(const SessionPlayer&) = delete;

  // Applies what the platform did before this frame.
  void BeforeFrame();
  // Hashes the state after the frame and compares it with the recorded one.
  void AfterFrame();
  bool Finished() const { return frame_ >= session_.Frames(); }
  int Frame() const { return frame_; }
  // The first frame whose state differs from the recording, or -1.
  int FirstDifference() const { return firstDifference_; }
  uint64_t LastHash() const { return lastHash_; }
  const SessionFile& Session() const { return session_; }

 private:
  engine::App& app_;
  SessionFile session_;
  ReplayWallClock* clock_ = nullptr;
  size_t nextAppEvent_ = 0;
  int frame_ = 0;
  int firstDifference_ = -1;
  uint64_t lastHash_ = 0;
};
