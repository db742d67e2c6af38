/*
 * Advances the frame times once per BeginFrame(): a measured or fixed step is capped, then scaled,
 * and both results are added to their running totals.
 */
#include "engine/time/clock.h"

#include <algorithm>

namespace engine {

void Clock::BeginFrame() {
  float realDelta;
  if (virtual_) {
    realDelta = virtualFrameTime_;
    virtualReal_ += realDelta;
    started_ = true;
  } else {
    auto now = SteadyClock::now();
    // The first real frame measures from itself, so its delta is 0.
    if (!started_) {
      startPoint_ = now;
      lastFrame_ = now;
      started_ = true;
    }
    realDelta = std::chrono::duration<float>(now - lastFrame_).count();
    lastFrame_ = now;
  }
  // With a cap of 0.25 and a time scale of 0.5, a 0.5 s frame gives 0.25 unscaled and 0.125
  // scaled.
  unscaledDeltaTime_ = std::min(realDelta, maximumDeltaTime_);
  deltaTime_ = unscaledDeltaTime_ * timeScale_;
  unscaledTime_ += unscaledDeltaTime_;
  time_ += deltaTime_;
  ++frameCount_;
}

double Clock::RealtimeSinceStartup() const {
  if (virtual_) return virtualReal_;
  if (!started_) return 0;
  return std::chrono::duration<double>(SteadyClock::now() - startPoint_).count();
}

}  // namespace engine
