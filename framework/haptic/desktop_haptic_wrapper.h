#pragma once
// Haptics on the desktop: a connected game controller's rumble stands in for the phone's motor.

#include <memory>
#include <string>
#include <unordered_map>

#include "framework/haptic/haptic_wrapper.h"

namespace engine {
class ControllerRumble;
}

class DesktopHapticWrapper : public IHapticWrapper {
 public:
  explicit DesktopHapticWrapper(std::shared_ptr<engine::ControllerRumble> rumble) : rumble_(std::move(rumble)) {}

  void Init() override;
  void Play(float duration, float intensity) override;
  void RegisterPattern(const HapticPattern& pattern) override;
  // Each event rumbles at its start time, on unscaled time so pauses do not stretch it.
  void PlayPattern(const std::string& id) override;

 private:
  std::shared_ptr<engine::ControllerRumble> rumble_;
  std::unordered_map<std::string, HapticPattern> patterns_;
};
