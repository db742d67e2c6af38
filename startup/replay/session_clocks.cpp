/*
 * Recording passes on a source's time and stores each reading with its frame; replay hands the
 * stored values back by position, ignoring their frame stamps.
 */
#include "startup/replay/session_clocks.h"

namespace {
using TimePoint = std::chrono::system_clock::time_point;

TimePoint FromNs(int64_t ns) {
  return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::nanoseconds(ns)));
}
}  // namespace

TimePoint RecordingWallClock::UtcNow() const {
  TimePoint now = source_ ? source_->UtcNow() : std::chrono::system_clock::now();
  int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
  std::lock_guard lock(mutex_);
  readings_.push_back({*frame_, ns});
  // What the game sees is exactly what the file keeps.
  return FromNs(ns);
}

std::vector<SessionClockReading> RecordingWallClock::Readings() const {
  std::lock_guard lock(mutex_);
  return readings_;
}

// With three readings stored, a fourth call repeats the third and counts one overrun; with none
// stored, it returns the epoch.
TimePoint ReplayWallClock::UtcNow() const {
  std::lock_guard lock(mutex_);
  if (next_ < readings_.size()) return FromNs(readings_[next_++].ns);
  ++overruns_;
  return FromNs(readings_.empty() ? 0 : readings_.back().ns);
}

int ReplayWallClock::Overruns() const {
  std::lock_guard lock(mutex_);
  return overruns_;
}
