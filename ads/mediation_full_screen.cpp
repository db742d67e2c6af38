// The full-screen wrappers: rewarded video, interstitial and splash.
#include "ads/ads_analytics.h"
#include "ads/ads_log.h"
#include "ads/mediation_wrappers.h"

using namespace engine::ads;
using namespace AdsAnalytics;

namespace {
// Takes rewarded videos, interstitials and splashes through load, show and close, on shared steps:
// RequestFullScreenLoad, BeginFullScreen, then EndFullScreen or FailShow. While active_ is set a
// second show is refused; while it is clear, close answers are ignored as stale. Rewarded and
// interstitial entries ask for a new ad after closing and retry after failures. The splash does
// neither, but passes its progress to a listener.
constexpr float kReloadAfterClose = 30;
}

// --- Rewarded video

void MediationRewardVideo::Init() { InitAs(eAdsType::RewardedVideo); }

void MediationRewardVideo::LoadAds() {
  // A refused request leaves isReward alone, so a reward noted for a video still on screen is not
  // lost before OnClosed reads it.
  if (RequestFullScreenLoad(REWARD_REQUEST)) isReward = false;
}

bool MediationRewardVideo::IsAdsReady() const { return !isShotDown && Net().IsReady(siteId); }

void MediationRewardVideo::ShowAds(const std::string& sceneName) { ShowRewardVideo(nullptr, sceneName); }

bool MediationRewardVideo::ShowRewardVideo(ShowCallback callback, const std::string& sceneName) {
  // Stored before the refusal tests, so it stays for a later show with a null callback even if
  // this one is refused.
  if (callback) rewardedCallback = std::move(callback);
  curSceneName = sceneName;
  if (isShotDown || active_ || !IsCanShow()) return false;
  if (!BeginFullScreen(sceneName, rewardedCallback)) return false;
  // Reached only once the show has begun, so a failed attempt does not restart the interval.
  ResetShowTime();
  isReward = false;
  return true;
}

void MediationRewardVideo::OnLoaded(const AdInfo&) { ReportLoaded(REWARD_LOADED); }

void MediationRewardVideo::OnLoadFailed(const std::string& error) {
  MediationLog::Log("rewarded video load failed: " + error);
  RetryLater();
}

void MediationRewardVideo::OnShown(const AdInfo& info) { ReportShown(REWARD_SHOW, info); }

// The game does not wait on a video that will not play: the page is told "no reward" at once.
void MediationRewardVideo::OnShowFailed(const AdInfo&, const std::string& error) {
  if (!active_) return;
  FailShow(error);
  RetryLater();
}

void MediationRewardVideo::OnClicked(const AdInfo&) { ReportAdsEvent(REWARD_CLICK, adsUnitName, nullptr, curSceneName); }

// Only notes the reward. The result is handed over in OnClosed, so an ad that is rewarded but
// still open has not paid out yet.
void MediationRewardVideo::OnRewarded(const AdInfo&) {
  if (!active_) return;
  isReward = rewardSeen_ = true;
  ReportAdsEvent(REWARD_PLAYEND, adsUnitName, nullptr, curSceneName);
}

void MediationRewardVideo::OnClosed(const AdInfo& info) {
  if (!active_) return;  // a second or stale close
  AdsCallbackInfo ci = InfoOf(info);
  bool rewarded = isReward;
  // Copied and cleared before EndFullScreen, so a show started from there begins without the old
  // reward. A rewarded video reports REWARD_CLOSE, then REWARD_ONREWARD, and ends with true; one
  // closed early reports only REWARD_CLOSE and ends with false.
  isReward = false;
  ReportAdsEvent(REWARD_CLOSE, adsUnitName, nullptr, curSceneName);
  if (rewarded) ReportAdsEvent(REWARD_ONREWARD, adsUnitName, &ci, curSceneName);
  EndFullScreen(rewarded, &ci);
  RequestAds(kReloadAfterClose);
}

// --- Interstitial

void MediationInterstitial::Init() { InitAs(eAdsType::Interstitial); }

void MediationInterstitial::LoadAds() { RequestFullScreenLoad(INTER_REQUEST); }

bool MediationInterstitial::IsAdsReady() const { return !isShotDown && Net().IsReady(siteId); }

void MediationInterstitial::ShowAds(const std::string& sceneName) { ShowInterstitial(sceneName, nullptr); }

// The callback belongs to this one show. On an early refusal it is dropped and not kept for the
// next call, unlike the rewarded video's.
bool MediationInterstitial::ShowInterstitial(const std::string& sceneName, ShowCallback onClosed) {
  curSceneName = sceneName;
  if (isShotDown || active_ || !IsCanShow()) return false;
  if (!BeginFullScreen(sceneName, std::move(onClosed))) return false;
  ResetShowTime();
  return true;
}

void MediationInterstitial::OnLoaded(const AdInfo&) { ReportLoaded(INTER_LOADED); }

void MediationInterstitial::OnLoadFailed(const std::string& error) {
  MediationLog::Log("interstitial load failed: " + error);
  RetryLater();
}

void MediationInterstitial::OnShown(const AdInfo& info) { ReportShown(INTER_SHOW, info); }

void MediationInterstitial::OnShowFailed(const AdInfo&, const std::string& error) {
  // A stale failure neither ends a show nor starts a retry.
  if (!active_) return;
  FailShow(error);
  RetryLater();
}

void MediationInterstitial::OnClicked(const AdInfo&) {
  ReportAdsEvent(INTER_CLICK, adsUnitName, nullptr, curSceneName);
}

void MediationInterstitial::OnClosed(const AdInfo& info) {
  if (!active_) return;
  AdsCallbackInfo ci = InfoOf(info);
  // An interstitial carries no reward, so the result is false even when the ad was watched to its
  // end.
  EndFullScreen(false, &ci);
  RequestAds(kReloadAfterClose);
  ReportAdsEvent(INTER_CLOSE, adsUnitName, nullptr, curSceneName);
}

// --- Splash

void MediationSplash::Init() { InitAs(eAdsType::Splash); }

void MediationSplash::LoadAds() {
  if (!RequestFullScreenLoad(SPLASH_REQUEST)) return;
  haveLoaded = true;
  // Arms one automatic show per load: ShowSplash disarms it once a show has begun, and CleanView
  // cancels it for a load still on its way.
  isNeedShow = AutoShow;
}

bool MediationSplash::isAdsReady() const { return !isShotDown && Net().IsReady(siteId); }
bool MediationSplash::isAdsLoading() const { return Net().Status(siteId) == UnitStatus::Loading; }

void MediationSplash::SetSplashAdListener(MediationSplashListener* listener) {
  // The listener is a plain pointer that the wrapper does not own, so it must outlive its use here
  // or be cleared first. After a shot-down even null is ignored, and CleanView is the way to clear
  // it.
  if (!isShotDown) listener_ = listener;
}

// Forgets the listener and flags but takes nothing off the screen: active_ is untouched, so a
// running splash still ends through OnClosed, unheard by the old listener.
void MediationSplash::CleanView() {
  listener_ = nullptr;
  haveLoaded = false;
  isNeedShow = false;
}

void MediationSplash::ShowAds(const std::string& sceneName) { ShowSplash(sceneName, nullptr); }

bool MediationSplash::ShowSplash(const std::string& sceneName, ShowCallback onClosed) {
  curSceneName = sceneName;
  if (isShotDown || active_ || !IsCanShow()) return false;
  if (!BeginFullScreen(sceneName, std::move(onClosed))) return false;
  ResetShowTime();
  isNeedShow = false;
  return true;
}

void MediationSplash::OnLoaded(const AdInfo&) {
  ReportAdsEvent(SPLASH_LOADED, adsUnitName, nullptr, "");
  if (listener_) listener_->onAdLoaded(siteId);
  // isNeedShow is read after the listener ran, so a listener that calls CleanView from onAdLoaded
  // stops the automatic show.
  if (AutoShow && isNeedShow) ShowAds(curSceneName);
}

void MediationSplash::OnLoadFailed(const std::string& error) {
  haveLoaded = false;
  // The failure arrives as text only, so the listener gets a fixed "0" as its code.
  if (listener_) listener_->onAdLoadFail(siteId, "0", error);
}

void MediationSplash::OnShown(const AdInfo& info) {
  if (!active_) return;
  ReportShown(SPLASH_SHOW, info);
  if (listener_) listener_->onAdShow(siteId, InfoOf(info));
}

void MediationSplash::OnShowFailed(const AdInfo&, const std::string& error) { FailShow(error); }

void MediationSplash::OnClicked(const AdInfo& info) {
  ReportAdsEvent(SPLASH_CLICK, adsUnitName, nullptr, curSceneName);
  if (listener_) listener_->onAdClicked(siteId, InfoOf(info));
}

void MediationSplash::OnClosed(const AdInfo& info) {
  if (!active_) return;
  AdsCallbackInfo ci = InfoOf(info);
  ReportAdsEvent(SPLASH_CLOSE, adsUnitName, nullptr, curSceneName);
  EndFullScreen(false, &ci);
  // The show has ended by the time the listener hears of it. listener_ is read only now, so a
  // CleanView made during EndFullScreen silences this call.
  if (listener_) listener_->onAdClose(siteId, ci);
}
