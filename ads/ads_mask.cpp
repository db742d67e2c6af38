/*
 * Switches one image on and off as ads come and go. Start hides the image and tries to register
 * four handlers on the event bus; Update keeps trying until the bus exists. The show events enable
 * the image and start a countdown, the hide events disable it, and Update polls the time scale as
 * a second way to take it down.
 */
#include "ads/ads_mask.h"

#include "ads/ads_analytics.h"
#include "engine/core/runtime.h"
#include "engine/ui/image.h"
#include "framework/events/event_manager.h"

using namespace engine;

namespace {
constexpr float kCheckPeriod = 0.1f;
// Same order as handlers_ in Register, since OnDestroy pairs event and handler by index.
const char* const kMaskEvents[] = {AdsConsts::ShowFullAds, AdsConsts::HideFullAds, AdsConsts::ShowNativeAds,
                                   AdsConsts::HideNativeAds};
}  // namespace

void AdsMask::Start() {
  if (Image* m = mask.get()) m->SetEnabled(false);
  Register();
}

// The bus may come up after the ad layer: registration waits for it.
void AdsMask::Register() {
  if (registered_ || !EventManager::Exists()) return;
  registered_ = true;
  EventManager* bus = EventManager::Instance();
  handlers_[0] = bus->RegisterEventHandler(AdsConsts::ShowFullAds, [this](const std::string&, const EventData&) { Show(false); });
  handlers_[1] = bus->RegisterEventHandler(AdsConsts::HideFullAds, [this](const std::string&, const EventData&) { Hide(); });
  handlers_[2] = bus->RegisterEventHandler(AdsConsts::ShowNativeAds, [this](const std::string&, const EventData&) { Show(true); });
  handlers_[3] = bus->RegisterEventHandler(AdsConsts::HideNativeAds, [this](const std::string&, const EventData&) { Hide(); });
}

void AdsMask::OnDestroy() {
  if (!registered_ || !EventManager::Exists()) return;
  // An entry still at -1 holds no handler and is skipped.
  for (int i = 0; i < 4; ++i)
    if (handlers_[i] >= 0) EventManager::Instance()->UnRegisterEventHandler(kMaskEvents[i], handlers_[i]);
}

bool AdsMask::IsShown() const {
  Image* m = mask.get();
  return m && m->Enabled();
}

void AdsMask::Show(bool white) {
  if (Image* m = mask.get()) {
    m->SetEnabled(true);
    m->SetColor(white ? Color(1, 1, 1, 1) : Color(0, 0, 0, 1));
  }
  checking_ = checkAdsClose;
  checkIn_ = kCheckPeriod;
}

void AdsMask::Hide() {
  if (Image* m = mask.get()) m->SetEnabled(false);
  checkAdsClose = false;
  checking_ = false;
}

void AdsMask::Update() {
  Register();
  if (!checking_) return;
  // Counts unscaled time, because AdPause sets the time scale to 0 during a full-screen ad.
  checkIn_ -= Runtime::Current().clock().UnscaledDeltaTime();
  if (checkIn_ > 0) return;
  // Adding the period keeps the overshoot: -0.02 becomes 0.08.
  checkIn_ += kCheckPeriod;
  if (Runtime::Current().clock().TimeScale() < 1) return;
  if (Image* m = mask.get()) m->SetEnabled(false);
  checking_ = false;
}
