/*
 * Turns seconds and 0..1 intensities into the milliseconds and amplitudes the vibrator takes. Init
 * must succeed before anything plays: until then ready_ is false, and play calls log an error
 * without touching the service, which may be null. Patterns are converted once at registration and
 * looked up by the hash of their id.
 */
#include "framework/haptic/android_haptic_wrapper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/haptics/vibrator.h"

void AndroidHapticWrapper::Init() {
  ready_ = false;
  if (!vibrationService_) {
    engine::Log::Error("Failed to Initialize haptic module!");
    return;
  }
  sdkVersion_ = vibrationService_->ApiLevel();
  if (sdkVersion_ < 0) {
    engine::Log::Error("Failed to Initialize haptic module!");
    return;
  }
  ready_ = true;
}

int AndroidHapticWrapper::Amplitude(float intensity) {
  // NaN would pass through the clamp, and converting it to int is undefined, so non-finite values
  // count as 0.
  if (!std::isfinite(intensity)) intensity = 0.0f;
  // Maps 0 to 1, 0.5 to 128 and 1 to 255, so even the weakest event keeps a non-zero amplitude; 0
  // is left for the pauses in Convert.
  return static_cast<int>(std::clamp(intensity, 0.0f, 1.0f) * 254.0f + 1.0f);
}

void AndroidHapticWrapper::Play(float duration, float intensity) {
  const auto ms = static_cast<int64_t>(duration * 1000.0f);
  bool ok = ready_;
  if (ok) {
    ok = sdkVersion_ > LEGACY_API_LEVEL ? vibrationService_->VibrateOneShot(ms, Amplitude(intensity))
                                        : vibrationService_->VibrateLegacy(ms);
  }
  if (!ok) engine::Log::Error("Failed to play haptic!");
}

AndroidHapticWrapper::ConvertedPattern AndroidHapticWrapper::Convert(const HapticPattern& pattern) {
  ConvertedPattern out;
  float end = 0.0f;
  for (const HapticEvent& e : pattern.Pattern) {
    // Gaps become entries of amplitude 0. Events at 0 s and 0.5 s, each lasting 0.25 s, give the
    // times 250, 250, 250 with a 0 in the middle amplitude. An event starting at or before the
    // previous end gets no gap.
    if (e.StartTime > end) {
      out.Pattern.push_back(static_cast<int64_t>((e.StartTime - end) * 1000.0f));
      out.Amplitudes.push_back(0);
    }
    out.Pattern.push_back(static_cast<int64_t>(e.Duration * 1000.0f));
    out.Amplitudes.push_back(Amplitude(e.Intensity));
    end = e.StartTime + e.Duration;
  }
  return out;
}

void AndroidHapticWrapper::RegisterPattern(const HapticPattern& pattern) {
  registeredPatterns_.try_emplace(IdHash(pattern.ID), Convert(pattern));
}

const AndroidHapticWrapper::ConvertedPattern* AndroidHapticWrapper::Registered(const std::string& id) const {
  auto it = registeredPatterns_.find(IdHash(id));
  return it == registeredPatterns_.end() ? nullptr : &it->second;
}

void AndroidHapticWrapper::PlayPattern(const std::string& id) {
  const ConvertedPattern* p = Registered(id);
  if (!p) return;
  bool ok = ready_;
  if (ok) {
    ok = sdkVersion_ > LEGACY_API_LEVEL ? vibrationService_->VibrateWaveform(p->Pattern, p->Amplitudes, -1)
                                        : vibrationService_->VibrateLegacyPattern(p->Pattern, -1);
  }
  if (!ok) engine::Log::Error("Failed to play pattern with ID: " + id + "!");
}
