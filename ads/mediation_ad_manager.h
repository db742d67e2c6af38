#pragma once
// The game's side of the mediation network: the authored entries (one format wrapper each, see
// mediation_wrappers.h), addressed by format and unit name. It starts the network with the authored
// app id and key (or the test bundle's), asks location and consent, initialises every entry and
// preloads them one after another. While a full-screen ad is up the game's time scale is 0; a network
// that goes quiet after its ad left the screen cannot hold the game.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_bundle_manager.h"
#include "ads/ads_base.h"
#include "ads/ads_settings.h"
#include "engine/core/event.h"

// Holds the game's time scale at 0 while anything that covers it (a full-screen ad, a native, the ad
// lock screen) is up, and gives the old scale back when the last one goes.
class AdPause {
 public:
  static void Acquire();
  static void Release();
  static bool Held();
};

class MediationSplashListener;

class MediationAdManager {
 public:
  using ShowCallback = MediationBase::ShowCallback;
  static constexpr const char* userConsent = "UserConsent";

  // After the entries start, when a full-screen ad pauses the game and when it gives it back. They
  // live with the manager (and so with the runtime), not in process-wide statics.
  engine::Event<> OnInitEvent, OnAppPauseEvent, OnAppResumeEvent;

  // The runtime's manager once AdsManager created it, else null.
  static MediationAdManager* Instance();
  static MediationAdManager& Create(AdsSettings settings);
  static void Destroy();

  // Starts the network, then location and consent, then every entry (see the header comment).
  void InitAdsManager();
  // The entries are initialised (the network's first location answer came).
  bool IsInitialized() const { return isInitialize_; }
  bool IsInitializeSdkCompleted() const { return isInitializeSdkCompleted_; }
  bool IsAdTestMode() const { return settings_.AdTestMode; }
  bool IsShowDownAll() const { return settings_.IsShotDownAll; }
  void ShotDownAll();
  const AdsSettings& Settings() const { return settings_; }
  AdBundleManager& Bundles() { return bundles_; }

  // First match in list order, or null.
  AdsBase* GetAdBase(eAdsType type, const std::string& adUnitName) const;
  AdsBase* GetAdBaseById(eAdsType type, const std::string& siteId) const;
  template <class T>
  T* Get(engine::ads::AdFormat format, const std::string& name) const {
    return dynamic_cast<T*>(Find(format, name));
  }
  int GetIPUCount(eAdsType type) const;

  bool IsReady(engine::ads::AdFormat format, const std::string& name) const;
  void Load(engine::ads::AdFormat format, const std::string& name);
  // Interstitial, rewarded and splash: shows a ready entry and answers false when it is not ready or
  // its interval refuses it (then no callback comes). The callback runs once, when the ad is over.
  bool ShowFullScreen(engine::ads::AdFormat format, const std::string& name, const std::string& scene,
                      ShowCallback callback);
  // Banners and natives: shown once loaded and kept until hidden (a native until its close button).
  void ShowBanner(engine::ads::AdFormat format, const std::string& name, const std::string& scene = {});
  void HideBanner(engine::ads::AdFormat format, const std::string& name);
  bool IsShowing(engine::ads::AdFormat format, const std::string& name) const;
  bool IsFullScreenActive() const;

  // "UserConsent" in the preferences: 1 accepted, 2 refused, missing when never asked.
  bool UserConsentWasSet() const;
  void SetUserConsent(bool accept);

  // Loaded callback of one entry (the loading screen waits on the splash this way).
  void SetLoadedListener(engine::ads::AdFormat format, const std::string& name, std::function<void()> fn);

  // The per-format operations by the names the placement layer knows; each does nothing (answers
  // false or null) before initialisation, after ShotDownAll, or for an unknown entry.
  bool IsRewardVideoReady(const std::string& adUnitName) const;
  void LoadRewardVideo(const std::string& adUnitName);
  // A non-null callback replaces the entry's stored one.
  bool ShowRewardVideo(ShowCallback rewardedCallback, const std::string& adUnitName, const std::string& sceneName);
  bool IsInterstitialReady(const std::string& adUnitName) const;
  void LoadInterstitial(const std::string& adUnitName);
  bool ShowInterstitial(const std::string& adUnitName, const std::string& sceneName);
  bool IsSplashReady(const std::string& adUnitName) const;
  void LoadSplash(const std::string& adUnitName);
  bool ShowSplash(const std::string& adUnitName, const std::string& sceneName);
  void RemoveSplash(const std::string& adUnitName);
  void SetSplashAdListener(MediationSplashListener* listener, const std::string& adUnitName);
  bool IsNativeAdLoaded(const std::string& adUnitName) const;
  bool IsNativeAdReady(const std::string& adUnitName) const;
  void LoadNativeAd(const std::string& adUnitName);
  void ShowNativeAd(const std::string& adUnitName, const std::string& sceneName);
  void RemoveNativeAd(const std::string& adUnitName);
  void RemoveAllNativeAd();
  bool IsBannerLoaded(const std::string& adUnitName) const;
  bool IsBannerShowed(const std::string& adUnitName) const;
  bool IsBannerShowing(const std::string& adUnitName) const;
  void LoadBanner(const std::string& adUnitName);
  void RemoveBanner(const std::string& adUnitName);
  void SetAdSize(int width, int height, const std::string& adUnitName);
  void SetBannerLoadedCallback(std::function<void(const std::string&)> callback, const std::string& adUnitName);
  void ShowRectBanner(int x, int y, int width, int height, bool isUsePixels, const std::string& adUnitName);
  // Marks the banner loaded and tells its loaded callback (no guard: a test hook).
  void TestRecvBannerAds(const std::string& adUnitName);
  void RemoveAllAds();
  void EnterScenario(eAdsType type, const std::string& adUnitName, const std::string& sceneName);
  void SetShowInterval(const std::string& adUnitName, eAdsType type, float seconds);
  void SetBannerAutoShow(bool show, const std::string& adUnitName);
  std::vector<AdsBase*> GetAllAdBaseByType(eAdsType type) const;
  // The network's consent level (0 accepted, 1 refused here); no guard.
  int GetGDPRLevel() const;
  void SetGDPRLevel(int level);
  void ShowGDPRAuth();
  // Fired by an entry's pause and resume hooks; they reach the events above while the layer runs.
  void OnPauseEvent();
  void OnResumeEvent();

  void Tick(float unscaledDt);
  // What the layer did, newest last (loads, fills, shows, closes, rewards, revenue).
  const std::vector<std::string>& Log() const { return log_; }
  void Write(std::string line);

 private:
  explicit MediationAdManager(AdsSettings settings);
  AdsBase* Find(engine::ads::AdFormat format, const std::string& name) const;
  // Find behind the guard of the per-format operations.
  template <class T>
  T* Guarded(engine::ads::AdFormat format, const std::string& name) const {
    return isInitialize_ && !settings_.IsShotDownAll ? Get<T>(format, name) : nullptr;
  }
  template <class Fn>
  void ForPlacement(const std::string& unitId, Fn fn);
  void InitAllAds();
  void DidGetUserLocation(const std::string& country);
  friend struct std::default_delete<MediationAdManager>;

  AdsSettings settings_;
  AdBundleManager bundles_;
  std::vector<std::unique_ptr<AdsBase>> adsList;
  std::vector<std::string> log_;
  std::vector<std::function<void()>> loadedListeners_;
  bool isInitialize_ = false;
  bool isInitializeSdkCompleted_ = false;
  bool isNeedInitAds_ = false;
  // The start-up preload walks the list one entry per quarter second.
  size_t preloadNext_ = SIZE_MAX;
  float preloadWait_ = 0;
};
