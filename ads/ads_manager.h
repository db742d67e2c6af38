#pragma once
// The screens' only way to ads. It keeps the placement timing and forwards to AdsHelper, which
// addresses the mediation manager by the game's unit names. Results reach the screens at the start of
// a later frame, never inside the request or inside a network callback.

#include <functional>
#include <string>

#include "ads/ads_base.h"

struct AdsSettings;

class AdsManager {
 public:
  using BoolCallback = std::function<void(bool)>;
  // What shows a rewarded video and reports whether it was watched to the end. Tests may plug one
  // in; without one the mediation manager serves the video.
  using RewardedService = std::function<void(BoolCallback onClosed)>;

  static constexpr const char* FIRST_LAUNCH_PREFS = "FIRST_LAUNCH";

  // Whether Init may start ads at all in this run (headless test runs turn them off).
  static void SetAllowed(bool allowed);
  // Starts the ad layer: the network with the authored ids, the lock screen, the interstitial timing.
  static void Init(const AdsSettings& settings);
  static bool IsInitialized();

  static void SetRewardedService(RewardedService service);
  static bool HasRewardedService();

  // The arguments after the callbacks are accepted and not consulted.
  static void ShowInterstitial(BoolCallback callback, bool ignoreConditions = false);
  static void ShowRewardBasedVideo(BoolCallback callback, bool showErrorMessage = true);
  static void ShowBanner();
  static void HideBanner();
  static void EnableBanner();
  static void ResetInterstitialDelayTime();
  static bool IsForcedAdEnabled() { return true; }

  // Pixels at the bottom of a screen of the given height that the pages keep free for the banner:
  // the top of its authored frame while the game shows a banner in play, else 0.
  static float BannerStripHeight(float screenHeight);

  // Game time before which the automatic interstitial may not show.
  static double LastInterstitialTime();
  // Runs the queued results; the ad layer's object calls it every frame.
  static void Update();
};

// The game's unit names over the mediation manager; each call does nothing (or answers false) when
// there is no manager.
class AdsHelper {
 public:
  static bool IsBannerShow();
  static bool IsInitilized();
  static void ShowBanner(const std::string& adUnitName);
  static void HideBanner(const std::string& adUnitName);
  static bool IsBannerShowed(const std::string& adUnitName);
  static bool IsNativeAdReady(const std::string& adUnitName);
  static void ShowNativeAd(const std::string& adUnitName, const std::string& sceneName);
  static bool IsInterstitialAdReady(const std::string& adUnitName);
  static bool ShowInterstitialAd(const std::string& adUnitName, const std::string& sceneName,
                                 std::function<void()> onClosed = nullptr);
  static bool IsSplashAdReady(const std::string& adUnitName);
  static bool ShowSplashAd(const std::string& adUnitName, const std::string& sceneName,
                           std::function<void()> onClosed = nullptr);
  static bool IsRewardedAdReady(const std::string& adUnitName);
  static void ShowRewardedAd(std::function<void(bool)> callback, const std::string& adUnitName);
  static void InitAdsManager(bool acceptTrackingAuthorization = true);
  static bool IsAdsCacheRequest(eAdsType type, const std::string& adUnitName);
  static void SetAdsCacheRequest(bool isCacheRequest, eAdsType type, const std::string& adUnitName);
  // Forwarded only with a scene name.
  static void EnterScenario(eAdsType type, const std::string& adUnitName, const std::string& sceneName);
  static bool IsBannerReady(const std::string& adUnitName);
  static void LoadBanner(const std::string& adUnitName);
  // The "RectBanner" unit; the normal banner makes way for it while the game wants that one shown.
  static void ShowRectBanner(const std::string& sceneName);
  static void HideRectBanner();
  static bool IsRectBannerShowing();
  static void LoadNativeAd(const std::string& adUnitName);
  static void LoadInterstitialAd(const std::string& adUnitName);
  // Waits behind the lock screen up to the interstitial timeout, as rewarded videos do.
  static void ShowInterstitialAdWithLock(const std::string& adUnitName, const std::string& sceneName,
                                         std::function<void(bool)> callback);
  static void LoadRewardedAd(const std::string& adUnitName);
  // Shows the "" video when one is ready; otherwise sends "send_notification" with
  // {"messageid": "Ads_Loading"} and leaves the callback uncalled.
  static void WatchVideGetProb(std::function<void(bool)> callback);
  static bool IsUserConsent();
  static void SetUserConsent(bool accept);
  static bool IsAdRemoved() { return false; }
};
