#pragma once
// The screens' only way to ads. It keeps the placement timing and forwards to AdsHelper, which
// addresses the mediation manager by the game's unit names. Results reach the screens at the start of
// a later frame, never inside the request or inside a network callback.

#include <functional>
#include <string>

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
  static bool IsUserConsent();
  static void SetUserConsent(bool accept);
  static bool IsAdRemoved() { return false; }
};
