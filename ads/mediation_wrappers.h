#pragma once
// The six format wrappers: each binds one entry to its network placement, keeps the entry's state,
// reports every step on the event bus, retries failed loads and reloads after a close.
//   rewarded video, interstitial: full-screen, back-off retry, reload 30 s after a close
//   banner: shown at its authored place, back-off retry, kept up across reloads
//   native: covers the game (time scale 0) until its close button, back-off retry, reload after 10 s
//   native banner: shown in its frame, a failed load is only logged
//   splash: full-screen at start-up, tells its listener, never retried

#include <functional>
#include <string>
#include <utility>

#include "ads/ads_base.h"

class MediationRewardVideo : public MediationBase {
 public:
  ShowCallback rewardedCallback;
  bool isReward = false;

  void Init() override;
  void LoadAds() override;
  void ShowAds(const std::string& sceneName) override;
  bool IsAdsReady() const;
  // A non-null callback replaces the stored one, which stays for later shows. False when nothing
  // plays (shut down, inside the show interval, or refused at once); then no answer comes.
  bool ShowRewardVideo(ShowCallback callback, const std::string& sceneName);

  void OnLoaded(const engine::ads::AdInfo& info) override;
  void OnLoadFailed(const std::string& error) override;
  void OnShown(const engine::ads::AdInfo& info) override;
  void OnShowFailed(const engine::ads::AdInfo& info, const std::string& error) override;
  void OnClicked(const engine::ads::AdInfo& info) override;
  void OnRewarded(const engine::ads::AdInfo& info) override;
  void OnClosed(const engine::ads::AdInfo& info) override;
};

class MediationInterstitial : public MediationBase {
 public:
  void Init() override;
  void LoadAds() override;
  void ShowAds(const std::string& sceneName) override;
  bool IsAdsReady() const;
  // The callback runs once, when the ad is over. False when nothing shows; then no answer comes.
  bool ShowInterstitial(const std::string& sceneName, ShowCallback onClosed);

  void OnLoaded(const engine::ads::AdInfo& info) override;
  void OnLoadFailed(const std::string& error) override;
  void OnShown(const engine::ads::AdInfo& info) override;
  void OnShowFailed(const engine::ads::AdInfo& info, const std::string& error) override;
  void OnClicked(const engine::ads::AdInfo& info) override;
  void OnClosed(const engine::ads::AdInfo& info) override;
};

class MediationSplashListener {
 public:
  virtual ~MediationSplashListener() = default;
  virtual void onAdLoaded(const std::string& placementId) = 0;
  virtual void onAdLoadFail(const std::string& placementId, const std::string& code, const std::string& message) = 0;
  virtual void onAdShow(const std::string& placementId, const AdsCallbackInfo& info) = 0;
  virtual void onAdClicked(const std::string& placementId, const AdsCallbackInfo& info) = 0;
  virtual void onAdClose(const std::string& placementId, const AdsCallbackInfo& info) = 0;
};

class MediationSplash : public MediationBase {
 public:
  bool AutoShow = true;
  bool isFullScreen = true;
  bool haveLoaded = false;
  bool isNeedShow = false;

  void Init() override;
  void LoadAds() override;
  void ShowAds(const std::string& sceneName) override;
  bool ShowSplash(const std::string& sceneName, ShowCallback onClosed);
  bool isAdsReady() const;
  bool isAdsLoading() const;
  // Ignored once shut down; the listener must outlive the entry or be cleared with CleanView.
  void SetSplashAdListener(MediationSplashListener* listener);
  void CleanView();

  void OnLoaded(const engine::ads::AdInfo& info) override;
  void OnLoadFailed(const std::string& error) override;
  void OnShown(const engine::ads::AdInfo& info) override;
  void OnShowFailed(const engine::ads::AdInfo& info, const std::string& error) override;
  void OnClicked(const engine::ads::AdInfo& info) override;
  void OnClosed(const engine::ads::AdInfo& info) override;

 private:
  MediationSplashListener* listener_ = nullptr;
};

class MediationBanner : public MediationBase {
 public:
  MediationAdPosition AdsPosition = MediationAdPosition::Bottom;
  int AdsWidth = 320;
  int AdsHeight = 50;
  bool UsePixel = false;
  bool AutoShow = true;
  std::function<void(const std::string& placementId)> adLoaded;
  bool isHide = false;
  int posX = 0, posY = 0;
  bool IsAdLoaded = false;
  bool IsShowedAds = false;
  bool IsRemove = false;

  void Init() override;
  void LoadAds() override;
  // Stores the scene and shows; the banner counts as wanted on screen even when the gate refused.
  void ShowAds(const std::string& sceneName) override;
  void ShowBanner(const std::string& sceneName);
  void HideBannerAds();
  void RemoveAds() override;
  void ShotDownAds(bool value) override;
  void ShowRectAds(int x, int y, int width, int height, bool isUsePixels);
  bool IsAdsReady() const;
  bool IsRectBannerAds() const { return AdsWidth >= 300 && AdsHeight >= 250; }
  void SetAdsSize(int width, int height) { AdsWidth = width, AdsHeight = height; }
  void SetAdsPosition(MediationAdPosition position) { AdsPosition = position; }
  // Marks the banner loaded and tells the loaded callback (a test hook).
  void TestRecvAds();
  // The size the load asks for, in pixels: authored pixels, or three times the authored points.
  std::pair<int, int> LoadSize() const;

  void OnLoaded(const engine::ads::AdInfo& info) override;
  void OnLoadFailed(const std::string& error) override;
  void OnShown(const engine::ads::AdInfo& info) override;
  void OnClicked(const engine::ads::AdInfo& info) override;
  void OnClosed(const engine::ads::AdInfo& info) override;

 private:
  const char* EventName(int step) const;
};

class MediationNative : public MediationBase {
 public:
  bool AutoShow = true;
  std::function<void(const std::string& placementId)> adLoaded;
  bool IsLoadedAd = false;
  bool isShowed = false;

  void Init() override;
  void LoadAds() override;
  void ShowAds(const std::string& sceneName) override;
  void RemoveAds() override { CleanView(); }
  bool IsAdsReady() const;
  void CleanView();
  // The native on screen, holding the game still.
  bool IsUp() const { return up_; }

  void OnLoaded(const engine::ads::AdInfo& info) override;
  void OnLoadFailed(const std::string& error) override;
  void OnShown(const engine::ads::AdInfo& info) override;
  void OnClicked(const engine::ads::AdInfo& info) override;
  void OnClosed(const engine::ads::AdInfo& info) override;
  void Tick(float unscaledDt, float scaledDt) override;

 private:
  void Closed();
  bool hasView_ = false;
  bool up_ = false;
};

class MediationNativeBanner : public MediationBase {
 public:
  bool AutoShow = true;
  bool UsePixel = false;
  std::function<void(const std::string& placementId)> adLoaded;
  bool IsLoadedAd = false;
  bool isShowed = false;
  bool isNeedShow = false;

  void Init() override;
  void LoadAds() override;
  void ShowAds(const std::string& sceneName) override;
  // Shows now when an ad is ready, else as soon as one loads.
  void ShowAds(int x, int y, int width, int height);
  void RemoveAds() override;
  bool IsAdsReady() const;

  void OnLoaded(const engine::ads::AdInfo& info) override;
  void OnLoadFailed(const std::string& error) override;
  void OnShown(const engine::ads::AdInfo& info) override;
  void OnClosed(const engine::ads::AdInfo& info) override;
};
