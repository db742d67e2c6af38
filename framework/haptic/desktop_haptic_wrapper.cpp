/*
 * Plays haptics as controller rumble, converting seconds to milliseconds. Without a rumble object,
 * play calls do nothing.
 */
#include "framework/haptic/desktop_haptic_wrapper.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/haptics/controller_rumble.h"
#include "engine/time/tween.h"

void DesktopHapticWrapper::Init() {
  if (!rumble_ || !rumble_->Present()) engine::Log::Warning("[Haptic]: no game controller to rumble");
}

void DesktopHapticWrapper::Play(float duration, float intensity) {
  if (!rumble_) return;
  rumble_->Rumble(intensity, static_cast<int>(duration * 1000.0f));
}

// The first registration of an id wins; later ones leave it unchanged.
void DesktopHapticWrapper::RegisterPattern(const HapticPattern& pattern) { patterns_.try_emplace(pattern.ID, pattern); }

void DesktopHapticWrapper::PlayPattern(const std::string& id) {
  auto it = patterns_.find(id);
  if (it == patterns_.end() || !rumble_) return;
  for (const HapticEvent& e : it->second.Pattern) {
    // Delayed calls hold a weak reference and their own copy of the event, so they neither keep
    // the rumble object alive nor depend on the stored pattern. An event at 0.5 s lasting 0.25 s
    // waits half a second, then rumbles for 250 ms.
    std::weak_ptr<engine::ControllerRumble> weak = rumble_;
    auto fire = [weak, e] {
      if (auto r = weak.lock()) r->Rumble(e.Intensity, static_cast<int>(e.Duration * 1000.0f));
    };
    if (e.StartTime <= 0)
      fire();
    else
      engine::Tween::DelayedCall(e.StartTime, fire, true);
  }
}
