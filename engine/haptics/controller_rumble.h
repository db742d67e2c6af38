#pragma once
// Desktop stand-in for the vibration motor: the rumble motors of a connected game controller.

#include <string>

struct _SDL_GameController;

namespace engine {

class ControllerRumble {
 public:
  ControllerRumble();
  ~ControllerRumble();
  ControllerRumble(const ControllerRumble&) = delete;
  ControllerRumble& operator=(const ControllerRumble&) = delete;

  // Whether a game controller is connected (the first one found is opened, and re-found after unplugging).
  bool Present();
  std::string ControllerName();
  // Intensity 0..1 drives the high-frequency motor (crisp taps) and, as it grows, the low-frequency one
  // (weight). False when no controller is there or it cannot rumble.
  bool Rumble(float intensity, int milliseconds);
  // Motor levels 0..65535 for an intensity, as sent to the controller.
  static void MotorLevels(float intensity, int& lowFrequency, int& highFrequency);

 private:
  bool subsystem_ = false;
  _SDL_GameController* controller_ = nullptr;
};

}  // namespace engine
