#pragma once
// Haptics on the phone's vibrator: one-shot effects with an amplitude, patterns as waveforms, and the
// legacy calls on API levels up to 25.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/haptic/haptic_wrapper.h"

namespace engine {
class Vibrator;
}

class AndroidHapticWrapper : public IHapticWrapper {
 public:
  // Last API level that only has the legacy vibrate calls.
  static constexpr int LEGACY_API_LEVEL = 25;

  struct ConvertedPattern {
    std::vector<int64_t> Pattern;  // milliseconds
    std::vector<int> Amplitudes;
  };

  // The vibrator is looked up by Init(); tests hand in a recording one.
  explicit AndroidHapticWrapper(std::shared_ptr<engine::Vibrator> vibrationService)
      : vibrationService_(std::move(vibrationService)) {}

  void Init() override;
  void Play(float duration, float intensity) override;
  void RegisterPattern(const HapticPattern& pattern) override;
  void PlayPattern(const std::string& id) override;

  int SdkVersion() const { return sdkVersion_; }
  // The converted form of a registered pattern, or null.
  const ConvertedPattern* Registered(const std::string& id) const;
  // Amplitude 1..255 for an intensity.
  static int Amplitude(float intensity);
  static ConvertedPattern Convert(const HapticPattern& pattern);

 private:
  static size_t IdHash(const std::string& id) { return std::hash<std::string>{}(id); }
  std::shared_ptr<engine::Vibrator> vibrationService_;
  bool ready_ = false;
  int sdkVersion_ = 0;
  std::unordered_map<size_t, ConvertedPattern> registeredPatterns_;
};
