/*
 * Counts down in float seconds and keeps the same time as a tick span, raising one event when the
 * shown second changes and another at zero.
 */
#include "puzzle/timer/gameplay_timer.h"

#include <cmath>

#include "engine/core/runtime.h"

TimeSpan GameplayTimer::SpanFromSeconds(double seconds) {
  // 1.5 seconds become 15,000,000 ticks.
  return TimeSpan(static_cast<int64_t>(std::llround(seconds * 1e7)));
}

int GameplayTimer::SecondsComponent(TimeSpan span) {
  return static_cast<int>((span.count() / 10000000) % 60);
}

void GameplayTimer::Start() {
  isActive = true;
  currentTime = maxTime;
  currentTimeSpan = SpanFromSeconds(currentTime);
}

void GameplayTimer::Reset() {
  isActive = false;
  currentTime = maxTime;
  currentTimeSpan = SpanFromSeconds(currentTime);
}

void GameplayTimer::Update(float deltaTime) {
  if (!isActive) return;
  currentTime -= deltaTime;
  if (currentTime <= 0) {
    // The state is final before the event fires and nothing is written after it, so a handler may
    // call Start.
    isActive = false;
    currentTime = 0;
    currentTimeSpan = TimeSpan(0);
    OnTimerFinished.Invoke();
    return;
  }
  TimeSpan span = SpanFromSeconds(currentTime);
  bool changed = SecondsComponent(span) != SecondsComponent(currentTimeSpan);
  currentTimeSpan = span;
  if (changed) OnTimeSpanChanged.Invoke(span);
  // The shown seconds change next when the time left crosses a whole second.
  if (engine::Runtime* rt = engine::Runtime::CurrentOrNull()) {
    // With 42.25 seconds left the next change is 0.25 away; at exactly 42 the fraction is 0 and a
    // full second is used.
    double toNext = currentTime - std::floor(currentTime);
    rt->ChangeWithin(toNext > 0 ? toNext : 1.0);
  }
}
