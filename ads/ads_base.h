#pragma once
// The ad layer's vocabulary and the two bases every ad entry is built on: AdsBase (one authored unit:
// placement id, show interval, state flags) and MediationBase (the load-failure back-off and the
// full-screen show in progress). The six format wrappers in mediation_wrappers.h derive from it.

#include <functional>
#include <string>

#include "ads/ads_callback_info.h"
#include "engine/ads/ad_network.h"

enum class eAdsType {
  Banner = 0,
  Interstitial = 1,
  RewardedVideo = 2,
  SplashInt = 3,
  Native = 4,
  Splash = 5,
  RectBanner = 6,
  NativeBanner = 7,
  FullScreenAd = 8,
  RewardedInt = 9
};
enum class eAdPlatform { iOS = 0, Android = 1 };
enum class UserConsent { Unset = 0, Accept = 1, Deny = 2 };
enum class MediationAdPosition { Top = 0, Bottom = 1, User = 2 };
enum class eAdMediation {
  AdColony = 0, Admob, Apploving, Appnext, Baidu, Chartboost, Facebook, Fyber, GDT, Inmobi, Ironsource,
  KuaiShou, Maio, Mintegral, Nend, Ogury, Pangle, Sigmob, StartApp, Tapjoy, EngineAds, Vungle, Kidoz,
  MyTarget, Huawei
};

// The network's format of a game format (RectBanner is a banner there).
engine::ads::AdFormat NetworkFormat(eAdsType type);
eAdsType AdsTypeOf(engine::ads::AdFormat format);

class MediationAdManager;
struct AdEntry;

class AdsBase {
 public:
  using AdBoardcastEvent = std::function<void()>;
  virtual ~AdsBase() = default;

  std::string IOSSiteId, AndroidSiteId;
  std::string adsUnitName;
  int weight = 0;
  eAdsType adsType = eAdsType::Banner;
  bool isCacheRequest = true;
  float ShowInterval = 0;
  std::string siteId;
  bool isInitialize = false, isShotDown = false, isShowing = false, isPause = false;
  float curTime = 0;  // unscaled seconds since the last show
  int ipuCount = 0;
  std::string curSceneName;

  // Fired when this entry's full-screen ad pauses the game and when it gives it back.
  void SetPauseHook(AdBoardcastEvent hook) {
    onAppPauseEvent = std::move(hook);
    isPause = true;
  }
  void SetResumeHook(AdBoardcastEvent hook) {
    onAppResumeEvent = std::move(hook);
    isPause = false;
  }

  virtual void Init();
  virtual void LoadAds() {}
  virtual void ShotDownAds(bool value) { isShotDown = value; }
  virtual void OnAdsShow() { isShowing = true; }
  virtual void OnAdsClose() { isShowing = false; }
  virtual void ShowAds(const std::string& sceneName) { curSceneName = sceneName; }
  virtual void RemoveAds() {}
  virtual void EnterScenario(const std::string&) {}

  bool IsCanShow() const { return curTime >= ShowInterval; }
  void ResetShowTime() { curTime = 0; }
  // Schedules one LoadAds after the given seconds of game time (replacing a pending one), when the
  // entry is cached.
  void RequestAds(float seconds);
  bool HasPendingRequest() const { return pendingLoadIn_ >= 0; }
  float PendingRequestIn() const { return pendingLoadIn_; }

  // The network's answers for this entry's placement.
  virtual void OnLoaded(const engine::ads::AdInfo&) {}
  virtual void OnLoadFailed(const std::string&) {}
  virtual void OnShown(const engine::ads::AdInfo&) {}
  virtual void OnShowFailed(const engine::ads::AdInfo&, const std::string&) {}
  virtual void OnClicked(const engine::ads::AdInfo&) {}
  virtual void OnClosed(const engine::ads::AdInfo&) {}
  virtual void OnRewarded(const engine::ads::AdInfo&) {}

  // Every frame: the show interval on unscaled time, a scheduled load on game time.
  virtual void Tick(float unscaledDt, float scaledDt);

  // Fills the authored fields from the settings entry.
  void Author(const AdEntry& entry, MediationAdManager* manager);
  engine::ads::AdFormat Format() const { return NetworkFormat(adsType); }

 protected:
  // A wrapper's Init: the base's, then on the first call only the format and the initialised flag.
  void InitAs(eAdsType type);
  engine::ads::AdNetwork& Net() const;
  void Write(const std::string& line) const;
  // The impression info of a network answer.
  static AdsCallbackInfo InfoOf(const engine::ads::AdInfo& info);

  MediationAdManager* manager_ = nullptr;
  AdBoardcastEvent onAppPauseEvent, onAppResumeEvent;
  float pendingLoadIn_ = -1;
  std::string testSiteId_;
  bool usesTestId_ = false;
};

class MediationBase : public AdsBase {
 public:
  using ShowCallback = std::function<void(bool rewarded, const AdsCallbackInfo* info)>;

  // Seconds a load may go unanswered before it counts as failed.
  static constexpr float kLoadAnswerTimeout = 30;

  int failBaseDelayTime = 30;
  int failDelayTime = 15;
  int MaxDelayTime = 600;
  int failedCount = 0;
  int curFailedDelayTime = 0;

  // The network's status of this placement as JSON ({"isLoading", "isReady", "AdInfo"}).
  virtual std::string CheckAdStatus() const;
  virtual std::string GetValidAdCaches() const;

  void ClearFailedCount() { failedCount = curFailedDelayTime = 0; }
  // One more failure: the next try waits 45, 60, 75 ... seconds, at most MaxDelayTime.
  void UpdataFailed();
  int GetDelayTime() const { return curFailedDelayTime; }
  // False while the placement is ready or loading.
  bool IsNeedLoad() const;

  // A full-screen show in progress (its answer not yet given).
  bool IsShowActive() const { return active_; }
  void Tick(float unscaledDt, float scaledDt) override;

 protected:
  // Shows the ready placement, holding the game still and covering it, and keeps the callback for the
  // one answer this show gets. False when the network refuses at once.
  bool BeginFullScreen(const std::string& scene, ShowCallback callback);
  // Gives the one answer of the show in progress and lets the game go; later calls do nothing.
  void EndFullScreen(bool rewarded, const AdsCallbackInfo* info);
  // Back-off after a failed load, and the retry when the entry is cached.
  void RetryLater();
  // The full-screen formats' shared steps, each told under the format's event name.
  // Asks the network for the placement unless shut down or already ready or loading.
  bool RequestFullScreenLoad(const char* requestEvent);
  void ReportLoaded(const char* loadedEvent);
  void ReportShown(const char* showEvent, const engine::ads::AdInfo& info);
  // The ad did not play: the show is answered "not shown" at once.
  void FailShow(const std::string& error);

  bool active_ = false;
  bool rewardSeen_ = false;
  float quietFor_ = 0;
  float loadWait_ = 0;
  ShowCallback showCallback_;
};
