/*
 * Carries the screens' ad requests to the mediation manager, decides when the automatic
 * interstitial is due and hands results back through a queue. Init builds the manager, the
 * "[ADS-UI]" object and the updater, which from then on ticks the manager and runs
 * AdsManager::Update every frame. AdsManager and AdsHelper share one AdsState per runtime, holding
 * the settings, the interstitial deadline, the pending reward request and the queue. AdsHelper
 * looks the manager up on each call and keeps no pointer to it, so its calls follow the manager's
 * lifetime by themselves.
 */
#include "ads/ads_manager.h"

#include <vector>

#include "ads/ads_mask.h"
#include "ads/ads_settings.h"
#include "ads/mediation_ad_manager.h"
#include "ads/mediation_wrappers.h"
#include "ads/ui_ads_show_manager.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/player_prefs.h"
#include "engine/time/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "framework/events/event_manager.h"

using namespace engine;
using engine::ads::AdFormat;

namespace {
struct AdsState {
  bool allowed = true;
  bool initialized = false;
  AdsSettings settings;
  // A deadline rather than a past moment: it is set to the current time plus a delay, and Update
  // compares the clock with it. A reset at time 100 with a delay of 30 gives 130.
  double lastInterstitialTime = 0;
  AdsManager::RewardedService rewarded;
  // Stays set after it has been answered; waitingForRewardVideoCallback decides whether a result
  // still counts.
  AdsManager::BoolCallback rewardedVideoCallback;
  bool waitingForRewardVideoCallback = false;
  bool serviceWaiting = false;
  bool isBannerActive = false;
  // What the game last asked for, not what the network has on screen. The rect banner functions
  // read it and leave it unchanged.
  bool isBannerShow = true;
  std::vector<std::function<void()>> mainThreadEvents;
};
AdsState& CurrentAdsState() { return Runtime::Current().Static<AdsState>(); }

// The interstitial deadline is measured on this clock, while the mediation manager adds up the
// unscaled deltas it gets from Tick. The two times must not be compared with each other.
double Now() { return Runtime::Current().clock().Time(); }

// Queued for the next frame's update of the ad layer (or the next frame, before it exists).
void Queue(std::function<void()> fn) {
  auto& s = CurrentAdsState();
  if (s.initialized)
    s.mainThreadEvents.push_back(std::move(fn));
  else
    Tween::NextFrame(std::move(fn), 1, true);
}

// Callback and result are captured by value, so a queued answer does not depend on the caller
// still being there. An empty callback queues nothing.
void Answer(const AdsManager::BoolCallback& callback, bool result) {
  if (callback) Queue([callback, result] { callback(result); });
}

// The ad layer's object: runs the queue and the manager on unscaled time.
class AdsUpdater : public Component {
 public:
  void Update() override {
    // The manager ticks before the queue runs, so an answer queued during the tick is delivered by
    // the Update call right below, in the same frame.
    if (auto* m = MediationAdManager::Instance()) m->Tick(Runtime::Current().clock().UnscaledDeltaTime());
    AdsManager::Update();
  }
};

// Takes the result of a video served by the mediation manager. The waiting flag is cleared before
// answering, so a second result for the same request is dropped. Both outcomes restart the
// interstitial delay, so an automatic interstitial does not follow directly on a video.
void ExecuteRewardVideoCallback(bool rewarded) {
  auto& s = CurrentAdsState();
  if (!s.rewardedVideoCallback || !s.waitingForRewardVideoCallback) return;
  s.waitingForRewardVideoCallback = false;
  Answer(s.rewardedVideoCallback, rewarded);
  AdsManager::ResetInterstitialDelayTime();
}
}  // namespace

void AdsManager::SetAllowed(bool allowed) { CurrentAdsState().allowed = allowed; }
bool AdsManager::IsInitialized() { return CurrentAdsState().initialized; }

void AdsManager::Init(const AdsSettings& settings) {
  auto& s = CurrentAdsState();
  // A second Init changes nothing: the first settings and the existing objects stay in use.
  if (s.initialized) {
    Log::Warning("[AdsManager]: Module already exists!");
    return;
  }
  // The initialized flag stays false here, so Init can still succeed later, for instance after
  // SetAllowed(true).
  if (!s.allowed || !settings.isModuleActive) return;
  s.initialized = true;
  s.settings = settings;
  // The stored key tells a first launch from later ones, and each has its own start delay. With a
  // delay of 40 and the clock at 5, the first automatic interstitial is due after 45.
  if (PlayerPrefs::HasKey(FIRST_LAUNCH_PREFS)) {
    s.lastInterstitialTime = Now() + settings.interstitialStartDelay;
  } else {
    s.lastInterstitialTime = Now() + settings.interstitialFirstStartDelay;
    PlayerPrefs::SetInt(FIRST_LAUNCH_PREFS, 1);
  }
  // The manager takes the settings by value, so its copy and the one in AdsState are separate;
  // changing one later does not change the other.
  MediationAdManager& m = MediationAdManager::Create(settings);
  GameObject* g = GameObject::Create("[ADS-UI]");
  g->DontDestroyOnLoad();
  auto* canvas = g->AddComponent<Canvas>();
  canvas->SetReferenceResolution({1080, 1920});
  canvas->SetMatchWidthOrHeight(1);
  canvas->SetSortOrder(1900);  // above the pages, below the ads themselves
  g->AddComponent<GraphicRaycaster>();
  // The mask first, so that the lock screen and the tip draw over it.
  GameObject* maskObject = GameObject::Create("AdsMask", g);
  maskObject->AddComponent<RectTransform>()->Stretch();
  auto* maskImage = maskObject->AddComponent<Image>();
  maskObject->AddComponent<AdsMask>()->mask = maskImage;
  auto* show = g->AddComponent<UIAdsShowManager>();
  show->interstitialTimeout = settings.interstitialTimeout;
  show->rewardedVideoTimeout = settings.rewardedVideoTimeout;
  show->Build();
  g->AddComponent<AdsUpdater>();
  // Once the manager is destroyed, MediationAdManager::Instance returns null and AdsHelper's calls
  // fall through.
  Runtime::Current().AddTeardown([] { MediationAdManager::Destroy(); });
  // Comes last, so that the mask, the lock screen and the updater have been created before the
  // network can call back.
  m.InitAdsManager();
}

float AdsManager::BannerStripHeight(float screenHeight) {
  // Looks the state up without creating it, so pages may ask for the strip before there is a
  // runtime or an ad layer and get 0.
  auto* rt = Runtime::CurrentOrNull();
  auto* s = rt ? rt->FindStatic<AdsState>() : nullptr;
  if (!s || !s->initialized || !s->settings.bannerInPlay) return 0;
  const AdEntry* banner = s->settings.Find(AdFormat::Banner, "");
  if (!banner) return 0;
  // The unit's frame is in ad canvas units, so its top edge is scaled by screenHeight /
  // kAdCanvasHeight. A top edge at a tenth of the canvas height keeps 192 pixels free on a screen
  // 1920 high. An entry whose unit is not found gives 0.
  for (const auto& u : s->settings.network.units)
    if (u.id == banner->unitId) return (u.frame.y + u.frame.height) * screenHeight / ads::kAdCanvasHeight;
  return 0;
}

double AdsManager::LastInterstitialTime() { return CurrentAdsState().lastInterstitialTime; }

void AdsManager::Update() {
  auto& s = CurrentAdsState();
  // The queue is moved out before it runs, because an event may queue another one. That one lands
  // in the emptied member and waits for the next frame, and the loop's vector is not changed while
  // it is being walked.
  auto events = std::move(s.mainThreadEvents);
  s.mainThreadEvents.clear();
  for (auto& e : events) e();
  if (s.initialized && s.settings.autoShowInterstitial && Now() > s.lastInterstitialTime) {
    ShowInterstitial(nullptr);
    // Restarts the delay whether or not an ad came up, so a failed attempt is repeated after
    // interstitialShowingDelay and not in the next frame.
    ResetInterstitialDelayTime();
  }
}

void AdsManager::ResetInterstitialDelayTime() {
  auto& s = CurrentAdsState();
  s.lastInterstitialTime = Now() + s.settings.interstitialShowingDelay;
}

void AdsManager::SetRewardedService(RewardedService service) { CurrentAdsState().rewarded = std::move(service); }
bool AdsManager::HasRewardedService() { return static_cast<bool>(CurrentAdsState().rewarded); }

// The callback hears true once the show has started, not when the ad closes. If the ad is not
// ready or the show is refused, it is not called.
void AdsManager::ShowInterstitial(BoolCallback callback, bool) {
  if (!AdsHelper::IsInterstitialAdReady("Common")) return;
  // Being ready is not enough: ShowFullScreen can still refuse, for example inside the minimum
  // interval between two interstitials.
  bool shown = AdsHelper::ShowInterstitialAd("Common", "", [] {
    // The native follow-up after an interstitial, then a fresh delay.
    if (AdsHelper::IsNativeAdReady("Common"))
      AdsHelper::ShowNativeAd("Common", "");
    else if (auto* m = MediationAdManager::Instance())
      m->Load(AdFormat::Native, "Common");
    ResetInterstitialDelayTime();
  });
  if (shown) Answer(callback, true);
}

void AdsManager::ShowRewardBasedVideo(BoolCallback callback, bool) {
  auto& s = CurrentAdsState();
  // A plugged-in service takes precedence and is asked before the initialized check, so it works
  // without an ad layer.
  if (s.rewarded) {
    // One video at a time: a second request while one is open is refused.
    if (s.serviceWaiting) return Answer(callback, false);
    // Set before the service is called, because the service may answer at once; setting it
    // afterwards would leave it on and refuse every later request.
    s.serviceWaiting = true;
    s.rewarded([callback](bool watched) {
      CurrentAdsState().serviceWaiting = false;
      Answer(callback, watched);
    });
    return;
  }
  if (!s.initialized) return Answer(callback, false);
  // Callback and flag must be in place before the show is requested, since
  // ExecuteRewardVideoCallback ignores a result that arrives without them.
  s.rewardedVideoCallback = std::move(callback);
  s.waitingForRewardVideoCallback = true;
  AdsHelper::ShowRewardedAd(ExecuteRewardVideoCallback, "");
}

// The bannerInPlay setting is checked here; ShowBanner itself does not look at it.
void AdsManager::EnableBanner() {
  auto& s = CurrentAdsState();
  if (!s.initialized || !s.settings.bannerInPlay) return;
  s.isBannerActive = true;
  ShowBanner();
}
void AdsManager::ShowBanner() { AdsHelper::ShowBanner(""); }
void AdsManager::HideBanner() { AdsHelper::HideBanner(""); }

// --- AdsHelper

bool AdsHelper::IsBannerShow() { return CurrentAdsState().isBannerShow; }
// True once the network has finished initialising, whereas AdsManager::IsInitialized turns true as
// soon as Init has accepted the settings.
bool AdsHelper::IsInitilized() {
  auto* m = MediationAdManager::Instance();
  return m && m->IsInitialized();
}
void AdsHelper::ShowBanner(const std::string& name) {
  if (auto* m = MediationAdManager::Instance()) {
    m->ShowBanner(AdFormat::Banner, name);
    CurrentAdsState().isBannerShow = true;
  }
}
void AdsHelper::HideBanner(const std::string& name) {
  if (auto* m = MediationAdManager::Instance()) {
    m->HideBanner(AdFormat::Banner, name);
    CurrentAdsState().isBannerShow = false;
  }
}
bool AdsHelper::IsBannerShowed(const std::string& name) {
  auto* m = MediationAdManager::Instance();
  return m && m->IsShowing(AdFormat::Banner, name);
}
bool AdsHelper::IsNativeAdReady(const std::string& name) {
  auto* m = MediationAdManager::Instance();
  return m && m->IsReady(AdFormat::Native, name);
}
void AdsHelper::ShowNativeAd(const std::string& name, const std::string& scene) {
  if (auto* m = MediationAdManager::Instance()) m->ShowBanner(AdFormat::Native, name, scene);
}
bool AdsHelper::IsInterstitialAdReady(const std::string& name) {
  auto* m = MediationAdManager::Instance();
  return m && m->IsReady(AdFormat::Interstitial, name);
}
bool AdsHelper::ShowInterstitialAd(const std::string& name, const std::string& scene, std::function<void()> onClosed) {
  auto* m = MediationAdManager::Instance();
  // An unready ad returns here without starting a load; ShowFullScreen would have started one.
  if (!m || !m->IsReady(AdFormat::Interstitial, name)) return false;
  // Both arguments are dropped, so onClosed also runs when the show fails after it started or when
  // the manager's watchdog ends it.
  return m->ShowFullScreen(AdFormat::Interstitial, name, scene, [onClosed](bool, const AdsCallbackInfo*) {
    if (onClosed) onClosed();
  });
}
bool AdsHelper::IsSplashAdReady(const std::string& name) {
  auto* m = MediationAdManager::Instance();
  return m && m->IsReady(AdFormat::Splash, name);
}
bool AdsHelper::ShowSplashAd(const std::string& name, const std::string& scene, std::function<void()> onClosed) {
  auto* m = MediationAdManager::Instance();
  if (!m || !m->IsReady(AdFormat::Splash, name)) return false;
  return m->ShowFullScreen(AdFormat::Splash, name, scene, [onClosed](bool, const AdsCallbackInfo*) {
    if (onClosed) onClosed();
  });
}
bool AdsHelper::IsRewardedAdReady(const std::string& name) {
  auto* m = MediationAdManager::Instance();
  return m && m->IsReady(AdFormat::Rewarded, name);
}
// Goes through the show manager instead of calling ShowFullScreen directly, which is where
// rewardedVideoTimeout applies.
void AdsHelper::ShowRewardedAd(std::function<void(bool)> callback, const std::string& name) {
  if (!MediationAdManager::Instance()) return;
  UIAdsShowManager* show = UIAdsShowManager::Instance();
  if (!show) return;
  show->ShowRewardedVideo([callback](bool rewarded, const AdsCallbackInfo*) {
    if (callback) callback(rewarded);
  }, name, "");
}
void AdsHelper::InitAdsManager(bool) {
  if (auto* m = MediationAdManager::Instance()) m->InitAdsManager();
}
bool AdsHelper::IsAdsCacheRequest(eAdsType type, const std::string& name) {
  auto* m = MediationAdManager::Instance();
  AdsBase* e = m ? m->GetAdBase(type, name) : nullptr;
  return e && e->isCacheRequest;
}
void AdsHelper::SetAdsCacheRequest(bool isCacheRequest, eAdsType type, const std::string& name) {
  auto* m = MediationAdManager::Instance();
  if (AdsBase* e = m ? m->GetAdBase(type, name) : nullptr) e->isCacheRequest = isCacheRequest;
}
void AdsHelper::EnterScenario(eAdsType type, const std::string& name, const std::string& scene) {
  auto* m = MediationAdManager::Instance();
  // The condition groups as (m && !scene.empty()), so a missing manager or an empty scene gives
  // null and nothing is forwarded.
  if (AdsBase* e = m && !scene.empty() ? m->GetAdBase(type, name) : nullptr) e->EnterScenario(scene);
}
bool AdsHelper::IsBannerReady(const std::string& name) {
  auto* m = MediationAdManager::Instance();
  auto* b = m ? m->Get<MediationBanner>(AdFormat::Banner, name) : nullptr;
  return b && b->IsAdLoaded;
}
void AdsHelper::LoadBanner(const std::string& name) {
  if (auto* m = MediationAdManager::Instance()) m->Load(AdFormat::Banner, name);
}
void AdsHelper::ShowRectBanner(const std::string& scene) {
  auto* m = MediationAdManager::Instance();
  if (!m) return;
  m->ShowBanner(AdFormat::Banner, "RectBanner", scene);
  // Calls the manager directly instead of HideBanner(""), which would clear isBannerShow;
  // HideRectBanner needs that flag to know whether to bring the normal banner back.
  if (CurrentAdsState().isBannerShow) m->HideBanner(AdFormat::Banner, "");
}
void AdsHelper::HideRectBanner() {
  auto* m = MediationAdManager::Instance();
  if (!m) return;
  m->HideBanner(AdFormat::Banner, "RectBanner");
  if (CurrentAdsState().isBannerShow) m->ShowBanner(AdFormat::Banner, "");
}
bool AdsHelper::IsRectBannerShowing() {
  auto* m = MediationAdManager::Instance();
  return m && m->IsShowing(AdFormat::Banner, "RectBanner");
}
void AdsHelper::LoadNativeAd(const std::string& name) {
  if (auto* m = MediationAdManager::Instance()) m->Load(AdFormat::Native, name);
}
void AdsHelper::LoadInterstitialAd(const std::string& name) {
  if (auto* m = MediationAdManager::Instance()) m->Load(AdFormat::Interstitial, name);
}
void AdsHelper::ShowInterstitialAdWithLock(const std::string& name, const std::string& scene,
                                           std::function<void(bool)> callback) {
  if (!MediationAdManager::Instance()) return;
  if (UIAdsShowManager* show = UIAdsShowManager::Instance()) show->ShowInterstitial(name, std::move(callback), scene, true);
}
void AdsHelper::LoadRewardedAd(const std::string& name) {
  if (auto* m = MediationAdManager::Instance()) m->Load(AdFormat::Rewarded, name);
}
void AdsHelper::WatchVideGetProb(std::function<void(bool)> callback) {
  if (IsRewardedAdReady("")) return ShowRewardedAd(std::move(callback), "");
  if (EventManager::Exists()) EventManager::Instance()->SendEvent("send_notification", {{"messageid", std::string("Ads_Loading")}});
}

bool AdsHelper::IsUserConsent() {
  auto* m = MediationAdManager::Instance();
  return m && m->UserConsentWasSet();
}
void AdsHelper::SetUserConsent(bool accept) {
  if (auto* m = MediationAdManager::Instance()) m->SetUserConsent(accept);
}
