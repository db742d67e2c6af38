#pragma once
// The live state of the lives, shared with the views. Every setter marks it for the views.

#include <chrono>
#include <cstdint>

// Wall-clock instants as milliseconds since the Unix epoch (UTC), the form the save keeps.
using WallMillis = int64_t;

class LivesStatus {
 public:
  int LivesCount() const { return livesCount_; }
  void SetLivesCount(int v) { livesCount_ = v, requireUpdate_ = true; }
  bool InfiniteMode() const { return infiniteMode_; }
  void SetInfiniteMode(bool v) { infiniteMode_ = v, requireUpdate_ = true; }
  WallMillis InfiniteModeDate() const { return infiniteModeDate_; }
  void SetInfiniteModeDate(WallMillis v) { infiniteModeDate_ = v, requireUpdate_ = true; }
  // Time left in infinite mode.
  std::chrono::milliseconds InfiniteModeTime() const { return infiniteModeTime_; }
  void SetInfiniteModeTime(std::chrono::milliseconds v) { infiniteModeTime_ = v, requireUpdate_ = true; }
  bool NewLifeTimerEnabled() const { return newLifeTimerEnabled_; }
  void SetNewLifeTimerEnabled(bool v) { newLifeTimerEnabled_ = v, requireUpdate_ = true; }
  WallMillis NewLifeDate() const { return newLifeDate_; }
  void SetNewLifeDate(WallMillis v) { newLifeDate_ = v, requireUpdate_ = true; }
  // Now minus the next life's date: negative while waiting.
  std::chrono::milliseconds NewLifeTime() const { return newLifeTime_; }
  void SetNewLifeTime(std::chrono::milliseconds v) { newLifeTime_ = v, requireUpdate_ = true; }

  bool RequireUpdate() const { return requireUpdate_; }
  void MarkAsUpdated() { requireUpdate_ = false; }

 private:
  int livesCount_ = 0;
  bool infiniteMode_ = false;
  WallMillis infiniteModeDate_ = 0;
  std::chrono::milliseconds infiniteModeTime_{0};
  bool newLifeTimerEnabled_ = false;
  WallMillis newLifeDate_ = 0;
  std::chrono::milliseconds newLifeTime_{0};
  bool requireUpdate_ = false;
};
