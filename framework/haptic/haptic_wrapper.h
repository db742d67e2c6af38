#pragma once
// The platform side of haptics: plays one-shots and registered patterns on whatever motor there is.

#include "framework/haptic/haptic_pattern.h"

class IHapticWrapper {
 public:
  virtual ~IHapticWrapper() = default;
  // Failures are logged by the wrapper; the game goes on without vibration.
  virtual void Init() = 0;
  virtual void Play(float duration, float intensity) = 0;
  // Converts and keeps the pattern; a second registration of the same id is ignored.
  virtual void RegisterPattern(const HapticPattern& pattern) = 0;
  // Plays a registered pattern; unknown ids do nothing.
  virtual void PlayPattern(const std::string& id) = 0;
};
