/*
 * Drives an ad entry from per-frame ticks and network answers. RequestAds only sets a countdown;
 * Tick runs it down and calls LoadAds, and a failed load comes back through RetryLater with a
 * longer delay. A full-screen show lasts from BeginFullScreen to EndFullScreen, with active_ as
 * the guard that gives each show a single answer, whether that comes from a close, a failure or
 * the watchdog in Tick.
 */
#include "ads/ads_base.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "ads/ad_bundle_manager.h"
#include "ads/ads_analytics.h"
#include "ads/ads_settings.h"
#include "ads/mediation_ad_manager.h"

using namespace engine::ads;

AdFormat NetworkFormat(eAdsType type) {
  switch (type) {
    case eAdsType::Interstitial:
    case eAdsType::SplashInt:
    case eAdsType::FullScreenAd: return AdFormat::Interstitial;
    case eAdsType::RewardedVideo:
    case eAdsType::RewardedInt: return AdFormat::Rewarded;
    case eAdsType::Native: return AdFormat::Native;
    case eAdsType::NativeBanner: return AdFormat::NativeBanner;
    case eAdsType::Splash: return AdFormat::Splash;
    default: return AdFormat::Banner;
  }
}

// Not a full inverse of NetworkFormat: SplashInt goes to Interstitial there and comes back as
// plain Interstitial.
eAdsType AdsTypeOf(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return eAdsType::Interstitial;
    case AdFormat::Rewarded: return eAdsType::RewardedVideo;
    case AdFormat::Native: return eAdsType::Native;
    case AdFormat::NativeBanner: return eAdsType::NativeBanner;
    case AdFormat::Splash: return eAdsType::Splash;
    default: return eAdsType::Banner;
  }
}

void AdsBase::Author(const AdEntry& e, MediationAdManager* manager) {
  manager_ = manager;
  adsUnitName = e.name;
  AndroidSiteId = e.unitId;
  IOSSiteId = e.iosUnitId;
  adsType = AdsTypeOf(e.format);
  ShowInterval = e.showInterval;
  isCacheRequest = e.cacheRequest;
}

void AdsBase::Init() {
  // Test mode swaps in the bundle's placement of this format once, when the entry is first set up.
  if (!isInitialize && manager_ && manager_->Settings().AdTestMode) {
    const AdsSettings& s = manager_->Settings();
    testSiteId_ = manager_->Bundles().GetAdId(static_cast<eAdPlatform>(s.AdPlatform),
                                              static_cast<eAdMediation>(s.AdMediation), adsType);
    // Remembered because later Init calls skip the lookup but must still choose the test id.
    usesTestId_ = true;
  }
  siteId = usesTestId_ ? testSiteId_ : AndroidSiteId;
  // Starts half way: with an interval of 60 the first show is allowed after 30 seconds, later ones
  // after the full 60.
  curTime = ShowInterval * 0.5f;
}

void AdsBase::InitAs(eAdsType type) {
  // Must run before isInitialize is set, or the test-mode lookup would be skipped.
  AdsBase::Init();
  if (isInitialize) return;
  adsType = type;
  isInitialize = true;
}

AdNetwork& AdsBase::Net() const { return AdNetwork::Current(); }

void AdsBase::Write(const std::string& line) const {
  if (manager_) manager_->Write(line);
}

AdsCallbackInfo AdsBase::InfoOf(const AdInfo& info) {
  // Parsing an empty text would log an error, so it yields the defaults instead.
  return info.callbackJson.empty() ? AdsCallbackInfo() : MediationUtils::Convert(info.callbackJson);
}

void AdsBase::RequestAds(float seconds) {
  if (!isCacheRequest) return;
  // Clamped because a negative value means that nothing is scheduled.
  pendingLoadIn_ = std::max(0.0f, seconds);
}

void AdsBase::Tick(float unscaledDt, float scaledDt) {
  if (isInitialize && !isPause) curTime += unscaledDt;
  if (pendingLoadIn_ < 0) return;
  pendingLoadIn_ -= scaledDt;
  if (pendingLoadIn_ > 0) return;
  // Cleared before LoadAds so that a request made from inside it is kept.
  pendingLoadIn_ = -1;
  LoadAds();
}

std::string MediationBase::CheckAdStatus() const {
  // The empty answer means there is no such unit, which IsNeedLoad takes as a reason to load.
  if (siteId.empty() || !Net().Unit(siteId)) return "";
  UnitStatus s = Net().Status(siteId);
  nlohmann::json j = {{"isLoading", s == UnitStatus::Loading}, {"isReady", s == UnitStatus::Ready}, {"AdInfo", nullptr}};
  return j.dump();
}

std::string MediationBase::GetValidAdCaches() const {
  if (siteId.empty() || !Net().IsReady(siteId)) return "[]";
  return nlohmann::json::array({{{"adsource_id", "sim-source-" + siteId}, {"adunit_id", siteId}}}).dump();
}

void MediationBase::UpdataFailed() {
  ++failedCount;
  // With the defaults the first failure gives 30 + 15 = 45 seconds, and the 38th reaches the cap
  // of 600.
  curFailedDelayTime = std::min(MaxDelayTime, failBaseDelayTime + failDelayTime * failedCount);
}

bool MediationBase::IsNeedLoad() const {
  std::string status = CheckAdStatus();
  if (status.empty()) return true;
  // Parses without throwing; unreadable text gives a non-object and so counts as needing a load.
  auto j = nlohmann::json::parse(status, nullptr, false);
  if (!j.is_object()) return true;
  return !j.value("isReady", false) && !j.value("isLoading", false);
}

void MediationBase::RetryLater() {
  // Counts the failure first, so the delay used below already includes it.
  UpdataFailed();
  RequestAds(static_cast<float>(curFailedDelayTime));
}

bool MediationBase::RequestFullScreenLoad(const char* requestEvent) {
  if (!isInitialize) Init();
  if (isShotDown || !IsNeedLoad()) return false;
  if (!active_) isShowing = false;
  Net().Load(siteId);
  AdsAnalytics::ReportAdsEvent(requestEvent, adsUnitName, nullptr, "");
  return true;
}

void MediationBase::ReportLoaded(const char* loadedEvent) {
  AdsAnalytics::ReportAdsEvent(loadedEvent, adsUnitName, nullptr, "");
  ClearFailedCount();
}

void MediationBase::ReportShown(const char* showEvent, const AdInfo& info) {
  // An impression reported after the show was answered is dropped.
  if (!active_) return;
  AdsCallbackInfo ci = InfoOf(info);
  AdsAnalytics::ReportAdsEvent(showEvent, adsUnitName, &ci, curSceneName);
}

void MediationBase::FailShow(const std::string& error) {
  if (!active_) return;
  Write(siteId + " failed to show: " + error);
  EndFullScreen(false, nullptr);
}

bool MediationBase::BeginFullScreen(const std::string& scene, ShowCallback callback) {
  // On refusal the callback is discarded without being called, so the caller has to act on the
  // false.
  if (active_ || !Net().Show(siteId, scene)) return false;
  active_ = true;
  rewardSeen_ = false;
  quietFor_ = 0;
  showCallback_ = std::move(callback);
  AdPause::Acquire();
  SendAdsBusEvent(AdsConsts::ShowFullAds);
  OnAdsShow();
  if (onAppPauseEvent) onAppPauseEvent();
  return true;
}

void MediationBase::EndFullScreen(bool rewarded, const AdsCallbackInfo* info) {
  if (!active_) return;
  // Cleared first, so a call made again from an event or hook below returns at once and AdPause is
  // released only once.
  active_ = false;
  AdPause::Release();
  SendAdsBusEvent(AdsConsts::HideFullAds);
  OnAdsClose();
  if (onAppResumeEvent) onAppResumeEvent();
  // Moved out before the call because the callback may begin another show, which stores its own
  // callback in the same member.
  auto cb = std::move(showCallback_);
  showCallback_ = nullptr;
  if (cb) cb(rewarded, info);
}

void MediationBase::Tick(float unscaledDt, float scaledDt) {
  AdsBase::Tick(unscaledDt, scaledDt);
  // A load the network never answers would keep the placement busy for good: give up on it and
  // treat it as a failed load.
  if (isInitialize && Net().Status(siteId) == UnitStatus::Loading) {
    loadWait_ += unscaledDt;
    if (loadWait_ >= kLoadAnswerTimeout) {
      loadWait_ = 0;
      Write("no answer to the load of " + siteId + "; given up");
      // Comes before the failure is told: while the status is still Loading, IsNeedLoad would turn
      // a retry down.
      Net().Remove(siteId);
      OnLoadFailed("no answer");
    }
  } else {
    loadWait_ = 0;
  }
  // The ad left the screen but its close never came (or is very late): answer with what is known.
  if (!active_ || Net().Status(siteId) == UnitStatus::Showing) return;
  // Sums the frames in which the show is unanswered but not on screen; only BeginFullScreen resets
  // it.
  quietFor_ += unscaledDt;
  if (!manager_ || quietFor_ < manager_->Settings().closeWatchdog) return;
  Write("no close from " + siteId + "; answered without it");
  // A reward already noted still counts, though the callback gets no impression info.
  EndFullScreen(rewardSeen_, nullptr);
  RequestAds(0);
}
