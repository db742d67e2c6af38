#include "ads/mediation_ad_manager.h"

#include <algorithm>
#include <cstdint>

#include "ads/ads_log.h"
#include "ads/mediation_wrappers.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/player_prefs.h"

using namespace engine;
using namespace engine::ads;

namespace {
struct PauseState {
  int holders = 0;
  float savedScale = 1;
};
PauseState& Pause() { return Runtime::Current().Static<PauseState>(); }

struct ManagerState {
  std::unique_ptr<MediationAdManager> manager;
};
ManagerState& Managers() { return Runtime::Current().Static<ManagerState>(); }

constexpr size_t kLogLines = 200;
constexpr float kPreloadSpacing = 0.25f;

bool InEu(const std::string& country) {
  static const char* const kEu[] = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE",
                                    "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE"};
  return std::find(std::begin(kEu), std::end(kEu), country) != std::end(kEu);
}

std::unique_ptr<AdsBase> MakeWrapper(const AdEntry& e) {
  switch (e.format) {
    case AdFormat::Rewarded: return std::make_unique<MediationRewardVideo>();
    case AdFormat::Interstitial: return std::make_unique<MediationInterstitial>();
    case AdFormat::Splash: {
      auto s = std::make_unique<MediationSplash>();
      s->AutoShow = e.autoShow;
      return s;
    }
    case AdFormat::Native: {
      auto n = std::make_unique<MediationNative>();
      n->AutoShow = e.autoShow;
      return n;
    }
    case AdFormat::NativeBanner: {
      auto n = std::make_unique<MediationNativeBanner>();
      n->AutoShow = e.autoShow;
      n->UsePixel = e.usePixel;
      return n;
    }
    default: {
      auto b = std::make_unique<MediationBanner>();
      b->AutoShow = e.autoShow;
      b->AdsWidth = e.width;
      b->AdsHeight = e.height;
      b->UsePixel = e.usePixel;
      b->AdsPosition = static_cast<MediationAdPosition>(e.position);
      return b;
    }
  }
}
}  // namespace

void AdPause::Acquire() {
  auto& p = Pause();
  if (p.holders++ == 0) {
    p.savedScale = Runtime::Current().clock().TimeScale();
    Runtime::Current().clock().SetTimeScale(0);
  }
}
void AdPause::Release() {
  auto& p = Pause();
  if (p.holders == 0) return;
  if (--p.holders == 0) Runtime::Current().clock().SetTimeScale(p.savedScale > 0 ? p.savedScale : 1);
}
bool AdPause::Held() { return Pause().holders > 0; }

MediationAdManager* MediationAdManager::Instance() {
  auto* rt = Runtime::CurrentOrNull();
  if (!rt) return nullptr;
  auto* s = rt->FindStatic<ManagerState>();
  return s ? s->manager.get() : nullptr;
}

MediationAdManager& MediationAdManager::Create(AdsSettings settings) {
  auto& s = Managers();
  s.manager.reset(new MediationAdManager(std::move(settings)));
  return *s.manager;
}

void MediationAdManager::Destroy() {
  if (auto* s = Runtime::Current().FindStatic<ManagerState>()) s->manager.reset();
}

MediationAdManager::MediationAdManager(AdsSettings settings)
    : settings_(std::move(settings)), bundles_(settings_.adBundleConfigs) {
  for (const AdEntry& e : settings_.entries) {
    std::unique_ptr<AdsBase> w = MakeWrapper(e);
    w->Author(e, this);
    adsList.push_back(std::move(w));
  }
  loadedListeners_.resize(adsList.size());
  // The debug switch drives both logs of the ad layer.
  MediationLog::SetDebugOn(settings_.IsAdsDebug);
  AdsLog::SetLevel(settings_.IsAdsDebug ? static_cast<int>(LogLevel::Normal) : static_cast<int>(LogLevel::None));
}

void MediationAdManager::Write(std::string line) {
  MediationLog::Log(line);
  if (log_.size() >= kLogLines) log_.erase(log_.begin());
  log_.push_back(std::move(line));
}

AdsBase* MediationAdManager::Find(AdFormat f, const std::string& name) const {
  for (auto& w : adsList)
    if (w->Format() == f && w->adsUnitName == name) return w.get();
  return nullptr;
}
AdsBase* MediationAdManager::GetAdBase(eAdsType type, const std::string& name) const {
  for (auto& w : adsList)
    if (w->adsType == type && w->adsUnitName == name) return w.get();
  return nullptr;
}
AdsBase* MediationAdManager::GetAdBaseById(eAdsType type, const std::string& id) const {
  for (auto& w : adsList)
    if (w->adsType == type && w->siteId == id) return w.get();
  return nullptr;
}
int MediationAdManager::GetIPUCount(eAdsType type) const {
  int sum = 0;
  for (auto& w : adsList)
    if (w->adsType == type) sum += w->ipuCount;
  return sum;
}

// Every wrapper bound to the placement hears the network's answer for it.
template <class Fn>
void MediationAdManager::ForPlacement(const std::string& unitId, Fn fn) {
  for (size_t i = 0; i < adsList.size(); ++i)
    if (adsList[i]->isInitialize && adsList[i]->siteId == unitId) fn(*adsList[i], i);
}

void MediationAdManager::ShotDownAll() {
  settings_.IsShotDownAll = true;
  for (auto& w : adsList) w->ShotDownAds(true);
}

void MediationAdManager::InitAdsManager() {
  if (settings_.IsShotDownAll) return ShotDownAll();
  AdNetwork& net = AdNetwork::Current();
  if (isNeedInitAds_ || net.IsInitialized()) return;
  isNeedInitAds_ = true;
  AdCallbacks cb;
  cb.loaded = [this](const AdInfo& info) {
    Write("loaded " + info.unitId);
    ForPlacement(info.unitId, [&](AdsBase& w, size_t i) {
      w.OnLoaded(info);
      if (loadedListeners_[i]) loadedListeners_[i]();
    });
  };
  cb.loadFailed = [this](const std::string& unitId, const std::string& error) {
    Write("load failed " + unitId + ": " + error);
    ForPlacement(unitId, [&](AdsBase& w, size_t) { w.OnLoadFailed(error); });
  };
  cb.shown = [this](const AdInfo& info) {
    Write("shown " + info.unitId + " " + info.placement);
    ForPlacement(info.unitId, [&](AdsBase& w, size_t) { w.OnShown(info); });
  };
  cb.revenuePaid = [this](const AdInfo& info) { Write("revenue " + info.unitId + " " + std::to_string(info.revenue)); };
  cb.clicked = [this](const AdInfo& info) {
    Write("clicked " + info.unitId);
    ForPlacement(info.unitId, [&](AdsBase& w, size_t) { w.OnClicked(info); });
  };
  cb.showFailed = [this](const AdInfo& info, const std::string& error) {
    Write("show failed " + info.unitId + ": " + error);
    ForPlacement(info.unitId, [&](AdsBase& w, size_t) { w.OnShowFailed(info, error); });
  };
  cb.rewarded = [this](const AdInfo& info) {
    Write("rewarded " + info.unitId);
    ForPlacement(info.unitId, [&](AdsBase& w, size_t) { w.OnRewarded(info); });
  };
  cb.closed = [this](const AdInfo& info) {
    Write("closed " + info.unitId);
    ForPlacement(info.unitId, [&](AdsBase& w, size_t) { w.OnClosed(info); });
  };
  net.SetCallbacks(std::move(cb));
  AdNetworkSettings network = settings_.network;
  if (settings_.AdTestMode) {
    network.appId.clear();
    network.appKey.clear();
    bundles_.GetTopAppIdAndKey(static_cast<eAdPlatform>(settings_.AdPlatform), network.appId, network.appKey);
  }
  net.Initialize(std::move(network), [this](bool ok) {
    // A refused start does not stop the layer: its loads fail and back off.
    isInitializeSdkCompleted_ = true;
    Write(ok ? "initialised" : "initialisation refused: app id or key missing");
    if (UserConsentWasSet())
      AdNetwork::Current().SetConsentLevel(PlayerPrefs::GetInt(userConsent) == 1 ? 2 : 1);
    AdNetwork::Current().QueryUserLocation([this](const std::string& c) { DidGetUserLocation(c); });
  });
}

void MediationAdManager::DidGetUserLocation(const std::string& country) {
  Write("location " + country);
  if (InEu(country) && !UserConsentWasSet())
    AdNetwork::Current().ShowConsentDialog([this](int level) { SetUserConsent(level == 2); });
  InitAllAds();
}

void MediationAdManager::InitAllAds() {
  if (adsList.empty()) {
    MediationLog::LogE("No ads config!!!");
    return;
  }
  isInitialize_ = true;
  for (auto& w : adsList) {
    w->Init();
    w->SetPauseHook([this] { OnPauseEvent(); });
    w->SetResumeHook([this] { OnResumeEvent(); });
    if (w->adsType == eAdsType::Splash && w->isCacheRequest) w->LoadAds();
    if (auto* b = dynamic_cast<MediationBanner*>(w.get())) b->isShowing = b->AutoShow;
  }
  OnInitEvent();
  preloadNext_ = 0;
  preloadWait_ = 0;
}

void MediationAdManager::OnPauseEvent() {
  if (!isInitialize_ || settings_.IsShotDownAll) return;
  MediationLog::Log("~~~~~ MediationAdManager OnPauseEvent!!!!");
  OnAppPauseEvent();
}

void MediationAdManager::OnResumeEvent() {
  if (!isInitialize_ || settings_.IsShotDownAll) return;
  MediationLog::Log("~~~~~ MediationAdManager OnResumeEvent!!!!");
  OnAppResumeEvent();
}

bool MediationAdManager::IsReady(AdFormat f, const std::string& name) const {
  AdsBase* w = Find(f, name);
  return isInitialize_ && w && !w->isShotDown && AdNetwork::Current().IsReady(w->siteId);
}

void MediationAdManager::Load(AdFormat f, const std::string& name) {
  if (!isInitialize_ || settings_.IsShotDownAll) return;
  if (AdsBase* w = Find(f, name)) w->LoadAds();
}

bool MediationAdManager::ShowFullScreen(AdFormat f, const std::string& name, const std::string& scene,
                                        ShowCallback callback) {
  if (!isInitialize_ || settings_.IsShotDownAll) return false;
  AdsBase* w = Find(f, name);
  if (!w) return false;
  if (!AdNetwork::Current().IsReady(w->siteId)) {
    w->LoadAds();
    return false;
  }
  if (auto* r = dynamic_cast<MediationRewardVideo*>(w)) return r->ShowRewardVideo(std::move(callback), scene);
  if (auto* i = dynamic_cast<MediationInterstitial*>(w)) return i->ShowInterstitial(scene, std::move(callback));
  if (auto* s = dynamic_cast<MediationSplash*>(w)) return s->ShowSplash(scene, std::move(callback));
  return false;
}

void MediationAdManager::ShowBanner(AdFormat f, const std::string& name, const std::string& scene) {
  if (!isInitialize_ || settings_.IsShotDownAll || IsFullScreen(f)) return;
  if (AdsBase* w = Find(f, name)) w->ShowAds(scene);
}

void MediationAdManager::HideBanner(AdFormat f, const std::string& name) {
  if (!isInitialize_ || settings_.IsShotDownAll) return;
  AdsBase* w = Find(f, name);
  if (auto* b = dynamic_cast<MediationBanner*>(w))
    b->HideBannerAds();
  else if (w)
    w->RemoveAds();
}

bool MediationAdManager::IsShowing(AdFormat f, const std::string& name) const {
  const AdsBase* w = Find(f, name);
  return w && AdNetwork::Current().Status(w->siteId) == UnitStatus::Showing;
}

bool MediationAdManager::IsFullScreenActive() const {
  for (auto& w : adsList)
    if (auto* m = dynamic_cast<const MediationBase*>(w.get()); m && m->IsShowActive()) return true;
  return false;
}

bool MediationAdManager::UserConsentWasSet() const { return PlayerPrefs::HasKey(userConsent); }
void MediationAdManager::SetUserConsent(bool accept) {
  PlayerPrefs::SetInt(userConsent, accept ? static_cast<int>(UserConsent::Accept) : static_cast<int>(UserConsent::Deny));
  if (isInitialize_) AdNetwork::Current().SetConsentLevel(accept ? 2 : 1);
}

void MediationAdManager::SetLoadedListener(AdFormat f, const std::string& name, std::function<void()> fn) {
  for (size_t i = 0; i < adsList.size(); ++i)
    if (adsList[i]->Format() == f && adsList[i]->adsUnitName == name) {
      loadedListeners_[i] = std::move(fn);
      return;
    }
}

void MediationAdManager::Tick(float unscaledDt) {
  float scaledDt = unscaledDt * Runtime::Current().clock().TimeScale();
  if (isInitialize_ && preloadNext_ < adsList.size()) {
    preloadWait_ -= unscaledDt;
    while (preloadNext_ < adsList.size() && preloadWait_ <= 0) {
      AdsBase& w = *adsList[preloadNext_++];
      if (!w.isCacheRequest || w.adsType == eAdsType::Splash) continue;
      w.LoadAds();
      preloadWait_ = kPreloadSpacing;
    }
  }
  for (auto& w : adsList) w->Tick(unscaledDt, scaledDt);
}
