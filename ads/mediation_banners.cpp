// The wrappers that sit in a frame of the screen: banner, native and native banner.
#include "ads/ads_analytics.h"
#include "ads/ads_log.h"
#include "ads/mediation_ad_manager.h"
#include "ads/mediation_wrappers.h"

using namespace engine::ads;
using namespace AdsAnalytics;

namespace {
// Loads and shows ads that occupy a frame of the screen, asking the network by siteId and taking
// its answers in the On... methods. A show asked for too early is remembered in a flag (isShowing,
// hasView_ or isNeedShow), and OnLoaded can then carry it out. Only the native holds the game: up_
// pairs one AdPause::Acquire with one Release. After a failed load the banner retries, the native
// does so only for a cache request, and the native banner just logs.
constexpr float kNativeReloadAfterClose = 10;
}

// --- Banner

// The banner keeps its authored format (Banner or RectBanner).
void MediationBanner::Init() { InitAs(adsType); }

// step indexes both tables in the order request, loaded, show, click, close, so they must stay in
// step with each other and with the callers' 0 to 4. Step 2 gives RECTBANNER_SHOW for a rect
// banner and BANNER_SHOW otherwise. There is no range check.
const char* MediationBanner::EventName(int step) const {
  static const char* const banner[] = {BANNER_REQUEST, BANNER_LOADED, BANNER_SHOW, BANNER_CLICK, BANNER_CLOSE};
  static const char* const rect[] = {RECTBANNER_REQUEST, RECTBANNER_LOADED, RECTBANNER_SHOW, RECTBANNER_CLICK,
                                     RECTBANNER_CLOSE};
  return IsRectBannerAds() ? rect[step] : banner[step];
}

// Without UsePixel both sides are tripled: 320 by 50 becomes 960 by 150. With it the stored
// numbers pass through unchanged.
std::pair<int, int> MediationBanner::LoadSize() const {
  return UsePixel ? std::pair{AdsWidth, AdsHeight} : std::pair{AdsWidth * 3, AdsHeight * 3};
}

void MediationBanner::LoadAds() {
  if (!isInitialize) Init();
  if (isShotDown) return;
  UnitStatus s = Net().Status(siteId);
  // A load under way or an ad on screen is left alone, and no request event is reported for the
  // skipped call.
  if (s == UnitStatus::Loading || s == UnitStatus::Showing) return;
  Net().Load(siteId);
  ReportAdsEvent(EventName(0), adsUnitName, nullptr, "");
}

void MediationBanner::ShowAds(const std::string& sceneName) {
  curSceneName = sceneName;
  ShowBanner(sceneName);
  // Set even when ShowBanner returned early, for example because IsCanShow refused; a later
  // OnLoaded can then still put the banner up.
  isShowing = true;
}

void MediationBanner::ShowBanner(const std::string& sceneName) {
  if (isShotDown || !IsCanShow()) return;
  ResetShowTime();
  // Must be set before LoadAds below, because OnLoaded tests it to decide whether the fill goes
  // straight on screen.
  isShowing = true;
  isHide = false;
  if (Net().IsReady(siteId))
    Net().Show(siteId, sceneName);
  else
    LoadAds();
}

void MediationBanner::HideBannerAds() {
  if (IsShowedAds) isHide = true;
  Net().Hide(siteId);
  // With isShowing false, a load that comes in after the hide does not bring the banner back.
  isShowing = false;
}

void MediationBanner::RemoveAds() {
  Net().Remove(siteId);
  isShowing = false;
  isHide = false;
  IsAdLoaded = false;
}

// Both values take the banner down. Passing false only lifts the block on later loads and shows;
// it does not restore what was there.
void MediationBanner::ShotDownAds(bool value) {
  isShotDown = value;
  Net().Remove(siteId);
  isShowing = false;
}

void MediationBanner::ShowRectAds(int x, int y, int, int, bool isUsePixels) {
  if (isShotDown) return;
  posX = x;
  posY = y;
  UsePixel = isUsePixels;
  // OnLoaded does not show a banner placed by User, and no load is started here. If nothing is
  // ready now, the caller has to call again after the load.
  AdsPosition = MediationAdPosition::User;
  isShowing = true;
  if (Net().IsReady(siteId)) Net().Show(siteId, curSceneName);
}

bool MediationBanner::IsAdsReady() const {
  // Parsing with exceptions off turns malformed text into a value that is not an object, so it
  // reads as not ready, as does a missing isReady.
  auto j = nlohmann::json::parse(CheckAdStatus(), nullptr, false);
  return j.is_object() && j.value("isReady", false);
}

void MediationBanner::TestRecvAds() {
  IsAdLoaded = true;
  if (adLoaded) adLoaded(siteId);
}

void MediationBanner::OnLoaded(const AdInfo&) {
  // Runs before IsAdLoaded is set, so on a first load a callback that asks IsBannerLoaded still
  // gets false.
  if (adLoaded) adLoaded(siteId);
  IsAdLoaded = true;
  ClearFailedCount();
  // A second loaded answer finds the banner already up and leaves it.
  if (isShowing && AdsPosition != MediationAdPosition::User && Net().IsReady(siteId)) Net().Show(siteId, curSceneName);
  ReportAdsEvent(EventName(1), adsUnitName, nullptr, "");
}

void MediationBanner::OnLoadFailed(const std::string& error) {
  MediationLog::Log("banner load failed: " + error);
  RetryLater();
}

void MediationBanner::OnShown(const AdInfo& info) {
  isShowing = true;
  IsShowedAds = true;
  ++ipuCount;
  AdsCallbackInfo ci = InfoOf(info);
  ReportAdsEvent(EventName(2), adsUnitName, &ci, curSceneName);
}

void MediationBanner::OnClicked(const AdInfo&) { ReportAdsEvent(EventName(3), adsUnitName, nullptr, curSceneName); }

void MediationBanner::OnClosed(const AdInfo&) {
  isShowing = false;
  ReportAdsEvent(EventName(4), adsUnitName, nullptr, curSceneName);
}

// --- Native

void MediationNative::Init() { InitAs(eAdsType::Native); }

void MediationNative::LoadAds() {
  if (!isInitialize) Init();
  // While the native is up, no new load is requested for its siteId; Closed clears up_ before it
  // asks for the next one.
  if (isShotDown || up_) return;
  Net().Load(siteId);
  SendAdsBusEvent(NATIVE_REQUEST);
}

bool MediationNative::IsAdsReady() const { return !isShotDown && Net().IsReady(siteId); }

void MediationNative::ShowAds(const std::string& sceneName) {
  curSceneName = sceneName;
  if (isShotDown || up_ || !IsCanShow()) return;
  ResetShowTime();
  // Set before the ready test, so that with AutoShow a later OnLoaded shows the native. Unlike the
  // banner, no load is started here.
  hasView_ = true;
  IsLoadedAd = true;
  if (Net().IsReady(siteId)) Net().Show(siteId, sceneName);
}

void MediationNative::CleanView() {
  IsLoadedAd = false;
  // The network is asked to remove the ad only if a view was asked for, so a loaded but never
  // requested native is kept. up_ stays as it is: the pause is given back by Closed, which Tick
  // calls once the ad has left the screen.
  if (hasView_) Net().Remove(siteId);
  hasView_ = false;
}

void MediationNative::OnLoaded(const AdInfo&) {
  SendAdsBusEvent(NATIVE_LOADED);
  ReportAdsEvent(NATIVE_LOADED, adsUnitName, nullptr, curSceneName);
  ClearFailedCount();
  IsLoadedAd = true;
  if (adLoaded) adLoaded(siteId);
  if (hasView_ && AutoShow && !up_ && Net().IsReady(siteId)) Net().Show(siteId, curSceneName);
}

void MediationNative::OnLoadFailed(const std::string& error) {
  MediationLog::Log("native load failed: " + error);
  if (isCacheRequest) RetryLater();
}

void MediationNative::OnShown(const AdInfo&) {
  // Only an ad really on screen holds the game; a doubled or late answer does nothing more.
  if (up_ || Net().Status(siteId) != UnitStatus::Showing) return;
  up_ = true;
  isShowing = isShowed = true;
  AdPause::Acquire();
  SendAdsBusEvent(AdsConsts::ShowNativeAds);
  ReportAdsEvent(NATIVE_SHOW, adsUnitName, nullptr, curSceneName);
}

void MediationNative::OnClicked(const AdInfo&) { ReportAdsEvent(NATIVE_CLICK, adsUnitName, nullptr, curSceneName); }

void MediationNative::OnClosed(const AdInfo&) { Closed(); }

void MediationNative::Closed() {
  // OnClosed and Tick both lead here and whichever comes second finds up_ false, so the pause is
  // released only once per show.
  if (!up_) return;
  up_ = false;
  AdPause::Release();
  SendAdsBusEvent(AdsConsts::HideNativeAds);
  ReportAdsEvent(NATIVE_CLOSE, adsUnitName, nullptr, curSceneName);
  // Clears hasView_, so the refill requested next is kept by OnLoaded and not shown until ShowAds
  // is called again.
  CleanView();
  RequestAds(kNativeReloadAfterClose);
}

void MediationNative::Tick(float unscaledDt, float scaledDt) {
  MediationBase::Tick(unscaledDt, scaledDt);
  // Gone from the screen (closed, removed) without its close answer yet: the game goes on now.
  if (up_ && Net().Status(siteId) != UnitStatus::Showing) Closed();
}

// --- Native banner

void MediationNativeBanner::Init() { InitAs(eAdsType::NativeBanner); }

void MediationNativeBanner::LoadAds() {
  if (!isInitialize) Init();
  if (isShotDown) return;
  Net().Load(siteId);
}

bool MediationNativeBanner::IsAdsReady() const { return !isShotDown && Net().IsReady(siteId); }

void MediationNativeBanner::ShowAds(const std::string& sceneName) {
  curSceneName = sceneName;
  if (isShotDown || !IsCanShow()) return;
  ResetShowTime();
  if (Net().IsReady(siteId)) Net().Show(siteId, sceneName);
}

void MediationNativeBanner::ShowAds(int, int, int, int) {
  // Either refusal, not ready or too early, is remembered. The next OnLoaded then shows the ad
  // without asking IsCanShow again. The ShowAds overload with a scene name remembers nothing.
  if (!IsAdsReady() || !IsCanShow()) {
    isNeedShow = true;
    return;
  }
  ResetShowTime();
  Net().Show(siteId, curSceneName);
}

void MediationNativeBanner::RemoveAds() {
  Net().Remove(siteId);
  isShowing = false;
}

void MediationNativeBanner::OnLoaded(const AdInfo&) {
  IsLoadedAd = true;
  if (adLoaded) adLoaded(siteId);
  if ((AutoShow || isNeedShow) && Net().IsReady(siteId)) {
    // One remembered request gives one show; with AutoShow, every load that leaves the ad ready
    // shows it.
    isNeedShow = false;
    Net().Show(siteId, curSceneName);
  }
}

void MediationNativeBanner::OnLoadFailed(const std::string& error) {
  MediationLog::Log("native banner load failed: " + error);
}

void MediationNativeBanner::OnShown(const AdInfo&) { isShowing = isShowed = true; }
void MediationNativeBanner::OnClosed(const AdInfo&) { isShowing = false; }
