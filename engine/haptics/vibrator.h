#pragma once
// The phone's vibration motor as the platform exposes it: the effect calls of newer API levels and
// the legacy calls of older ones. Every call answers false when the platform call failed.

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Vibrator {
 public:
  virtual ~Vibrator() = default;
  // Platform API level; negative when it cannot be read.
  virtual int ApiLevel() = 0;
  // One-shot effect: milliseconds and amplitude 1..255.
  virtual bool VibrateOneShot(int64_t milliseconds, int amplitude) = 0;
  // Waveform effect: segment timings (ms) with their amplitudes 0..255; repeat -1 plays it once.
  virtual bool VibrateWaveform(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes, int repeat) = 0;
  // Legacy vibrate for a duration at the motor's fixed strength.
  virtual bool VibrateLegacy(int64_t milliseconds) = 0;
  // Legacy pattern: alternating off and on timings (ms), starting with off; repeat -1 plays it once.
  virtual bool VibrateLegacyPattern(const std::vector<int64_t>& timings, int repeat) = 0;
};

// The vibrator service of the running platform, or null where there is none (the desktop).
std::shared_ptr<Vibrator> PlatformVibrator();

}  // namespace engine
