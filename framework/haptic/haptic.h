#pragma once
// Short vibrations on taps: the player's on/off setting (saved), three one-shot presets and registered
// patterns, played through the platform's wrapper. Static facade; its state belongs to the current
// runtime and is dropped with it.

#include <memory>
#include <string>

#include "engine/core/event.h"
#include "framework/haptic/haptic_data.h"
#include "framework/haptic/haptic_pattern.h"
#include "framework/haptic/haptic_wrapper.h"

class Haptic {
 public:
  static constexpr HapticData HAPTIC_LIGHT{0.05f, 0.0f};
  static constexpr HapticData HAPTIC_MEDIUM{0.08f, 0.4f};
  static constexpr HapticData HAPTIC_HARD{0.12f, 0.6f};
  static inline const HapticPattern PATTERN_LIGHT{"light", {{1.0f, 0.0f, 0.0f, 0.3f}}};

  // Reads the saved setting and brings up the platform wrapper; without one, warns and stays silent.
  static void Init();
  // Uses this wrapper at the next Init instead of the platform's own (tests, other platforms).
  static void SetWrapper(std::unique_ptr<IHapticWrapper> wrapper);
  static void EnableVerboseLogging();

  static bool IsActive();
  // Saved, logged when verbose, and announced through StateChanged.
  static void SetIsActive(bool value);
  static bool IsInitialized();

  static void RegisterPattern(const HapticPattern& hapticPattern);
  static void Play(const HapticData& hapticData);
  // Nothing when haptics are off or the duration is not positive.
  static void Play(float duration, float intensity);
  // Plays the registered pattern of that id.
  static void Play(const HapticPattern& pattern);
  static void Play(const std::string& patternID);
  static void Play(const char* patternID) { Play(std::string(patternID)); }

  static engine::Event<bool>& StateChanged();
  // The wrapper in use, or null.
  static IHapticWrapper* Wrapper();
  static void UnloadStatic();
};
