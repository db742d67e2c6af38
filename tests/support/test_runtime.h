#pragma once
// A headless runtime on the virtual clock, as every test and tool uses it.

#include "engine/core/runtime.h"

namespace testing_support {

inline engine::RuntimeOptions VirtualOptions(float frameTime = 1.0f / 60.0f, uint64_t seed = 12345) {
  engine::RuntimeOptions o;
  o.virtualClock = true;
  o.frameTime = frameTime;
  o.gameplaySeed = seed;
  return o;
}

}  // namespace testing_support
