#pragma once
// The stage count-down: when it reaches zero the level is lost.

#include <chrono>
#include <cstdint>

#include "engine/core/event.h"

// A time span in ticks of 100 ns.
using TimeSpan = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;

class GameplayTimer {
 public:
  float MaxTime() const { return maxTime; }
  float CurrentTime() const { return currentTime; }
  TimeSpan CurrentTimeSpan() const { return currentTimeSpan; }
  bool IsActive() const { return isActive; }

  engine::Event<> OnTimerFinished;
  engine::Event<TimeSpan> OnTimeSpanChanged;

  void SetMaxTime(float time) { maxTime = time; }
  void Start();
  // Stopped at full time.
  void Reset();
  void Pause() { isActive = false; }
  void Resume() { isActive = true; }
  // Counts down by the frame's scaled time; called once per frame by the level controller.
  void Update(float deltaTime);

  static TimeSpan SpanFromSeconds(double seconds);
  // The seconds component of a span (0..59).
  static int SecondsComponent(TimeSpan span);

 private:
  float maxTime = 0;
  float currentTime = 0;
  TimeSpan currentTimeSpan{0};
  bool isActive = false;
};
