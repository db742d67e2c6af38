/*
 * Plays rumble on the first game controller SDL can open. Rumble calls Present, which keeps, drops
 * or reopens the shared controller handle, then sends the two levels from MotorLevels. If the SDL
 * subsystem did not start, Present returns false at once and nothing is opened.
 */
#include "engine/haptics/controller_rumble.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

ControllerRumble::ControllerRumble() {
  subsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!subsystem_) Log::Warning(std::string("[Haptic]: game controllers unavailable: ") + SDL_GetError());
}

ControllerRumble::~ControllerRumble() {
  // The controller has to close before its subsystem quits.
  if (controller_) SDL_GameControllerClose(controller_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool ControllerRumble::Present() {
  if (!subsystem_) return false;
  // The handle stays non-null after unplugging, so SDL is asked whether it is still attached; a
  // detached one is closed before the scan.
  if (controller_ && SDL_GameControllerGetAttached(controller_)) return true;
  if (controller_) {
    SDL_GameControllerClose(controller_);
    controller_ = nullptr;
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    controller_ = SDL_GameControllerOpen(i);
    if (controller_) return true;
  }
  return false;
}

std::string ControllerRumble::ControllerName() {
  if (!Present()) return {};
  const char* name = SDL_GameControllerName(controller_);
  return name ? name : "";
}

void ControllerRumble::MotorLevels(float intensity, int& lowFrequency, int& highFrequency) {
  const float i = std::isfinite(intensity) ? std::clamp(intensity, 0.0f, 1.0f) : 0.0f;
  // Controller motors barely move below about a third of their range, so even the lightest tap starts there.
  highFrequency = static_cast<int>(std::lround((0.35f + 0.65f * i) * 65535));
  // The square holds this motor back: intensity 0.5 gives 16384 here but 44236 above. NaN and
  // infinity count as 0, where this level is 0 and the high one still 22937.
  lowFrequency = static_cast<int>(std::lround(i * i * 65535));
}

bool ControllerRumble::Rumble(float intensity, int milliseconds) {
  if (milliseconds <= 0 || !Present()) return false;
  int low = 0, high = 0;
  MotorLevels(intensity, low, high);
  return SDL_GameControllerRumble(controller_, static_cast<Uint16>(low), static_cast<Uint16>(high),
                                  static_cast<Uint32>(milliseconds)) == 0;
}

}  // namespace engine
