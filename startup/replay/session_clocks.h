#pragma once
// Wall clocks for recorded sessions: one that notes every reading the game takes, and one that gives
// those readings back in order.

#include <functional>
#include <mutex>
#include <vector>

#include "engine/time/clock.h"
#include "startup/replay/session_file.h"

class RecordingWallClock : public engine::WallClock {
 public:
  // frame() tells the frame a reading belongs to.
  explicit RecordingWallClock(std::function<int()> frame) : frame_(std::move(frame)) {}
  std::chrono::system_clock::time_point UtcNow() const override;
  std::vector<SessionClockReading> Readings() const;

 private:
  std::function<int()> frame_;
  mutable std::mutex mutex_;
  mutable std::vector<SessionClockReading> readings_;
};

class ReplayWallClock : public engine::WallClock {
 public:
  explicit ReplayWallClock(std::vector<SessionClockReading> readings) : readings_(std::move(readings)) {}
  // The next recorded reading; past the last one, the last again (the state hash tells the drift).
  std::chrono::system_clock::time_point UtcNow() const override;
  // Readings asked for beyond those recorded.
  int Overruns() const;

 private:
  mutable std::mutex mutex_;
  std::vector<SessionClockReading> readings_;
  mutable size_t next_ = 0;
  mutable int overruns_ = 0;
};
