#pragma once
// Wall clocks for recorded sessions: one that notes every reading the game takes, and one that gives
// those readings back in order.

#include <memory>
#include <mutex>
#include <vector>

#include "engine/time/clock.h"
#include "startup/replay/session_file.h"

class RecordingWallClock : public engine::WallClock {
 public:
  // *frame is the frame a reading belongs to (shared: the clock may outlive its recorder); the
  // readings come from source (the system clock when null).
  explicit RecordingWallClock(std::shared_ptr<const int> frame, std::unique_ptr<engine::WallClock> source = nullptr)
      : frame_(std::move(frame)), source_(std::move(source)) {}
  std::chrono::system_clock::time_point UtcNow() const override;
  std::vector<SessionClockReading> Readings() const;

 private:
  std::shared_ptr<const int> frame_;
  std::unique_ptr<engine::WallClock> source_;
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
