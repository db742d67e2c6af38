#include "ads/ads_manager.h"

#include "engine/core/runtime.h"
#include "engine/time/tween.h"

using namespace engine;

namespace {
struct AdsState {
  AdsManager::RewardedService rewarded;
  bool waiting = false;
};
AdsState& State() { return Runtime::Current().Static<AdsState>(); }

// Results reach the screens at the start of a later frame, never inside the request.
void Answer(const AdsManager::BoolCallback& callback, bool result) {
  if (!callback) return;
  Tween::NextFrame([callback, result] { callback(result); }, 1, true);
}
}  // namespace

void AdsManager::SetRewardedService(RewardedService service) { State().rewarded = std::move(service); }
bool AdsManager::HasRewardedService() { return static_cast<bool>(State().rewarded); }

void AdsManager::ShowInterstitial(BoolCallback callback, bool) { Answer(callback, false); }

void AdsManager::ShowRewardBasedVideo(BoolCallback callback, bool) {
  auto& s = State();
  if (!s.rewarded) {
    Answer(callback, false);
    return;
  }
  // One video at a time: a second request while one is open is refused.
  if (s.waiting) {
    Answer(callback, false);
    return;
  }
  s.waiting = true;
  s.rewarded([callback](bool watched) {
    State().waiting = false;
    Answer(callback, watched);
  });
}
