/*
 * Turns each vibrate call into a Call entry and passes it to Record, which appends it in call
 * order or, while failing, refuses it.
 */
#include "engine/haptics/recording_vibrator.h"

namespace engine {

bool RecordingVibrator::Record(Call call) {
  if (failing_) return false;
  calls_.push_back(std::move(call));
  return true;
}

bool RecordingVibrator::VibrateOneShot(int64_t milliseconds, int amplitude) {
  // Fields not named here keep the defaults in Call, so a one-shot shows empty timings and repeat
  // 0.
  return Record({.kind = Kind::OneShot, .milliseconds = milliseconds, .amplitude = amplitude});
}

bool RecordingVibrator::VibrateWaveform(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes,
                                        int repeat) {
  return Record({.kind = Kind::Waveform, .timings = timings, .amplitudes = amplitudes, .repeat = repeat});
}

bool RecordingVibrator::VibrateLegacy(int64_t milliseconds) {
  return Record({.kind = Kind::Legacy, .milliseconds = milliseconds});
}

bool RecordingVibrator::VibrateLegacyPattern(const std::vector<int64_t>& timings, int repeat) {
  return Record({.kind = Kind::LegacyPattern, .timings = timings, .repeat = repeat});
}

}  // namespace engine
