#pragma once
// A vibrator that records every call instead of shaking anything; tests can make it fail.

#include <string>
#include <vector>

#include "engine/haptics/vibrator.h"

namespace engine {

class RecordingVibrator : public Vibrator {
 public:
  enum class Kind { OneShot, Waveform, Legacy, LegacyPattern };
  struct Call {
    Kind kind;
    int64_t milliseconds = 0;
    int amplitude = 0;
    std::vector<int64_t> timings;
    std::vector<int> amplitudes;
    int repeat = 0;
  };

  explicit RecordingVibrator(int apiLevel = 33) : apiLevel_(apiLevel) {}

  int ApiLevel() override { return apiLevel_; }
  bool VibrateOneShot(int64_t milliseconds, int amplitude) override;
  bool VibrateWaveform(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes, int repeat) override;
  bool VibrateLegacy(int64_t milliseconds) override;
  bool VibrateLegacyPattern(const std::vector<int64_t>& timings, int repeat) override;

  void SetApiLevel(int level) { apiLevel_ = level; }
  // While set, every vibrate call fails (and is not recorded).
  void SetFailing(bool failing) { failing_ = failing; }
  const std::vector<Call>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }

 private:
  bool Record(Call call);
  int apiLevel_;
  bool failing_ = false;
  std::vector<Call> calls_;
};

}  // namespace engine
