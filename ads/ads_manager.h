#pragma once
// The screens' only way to ads. Until an ad service is plugged in, every request is answered "not
// shown": a rewarded video reports false (on the next frame, as a real result would arrive), so an
// offer simply stays where it is, and interstitials and banners do nothing.

#include <functional>

class AdsManager {
 public:
  using BoolCallback = std::function<void(bool)>;
  // What shows a rewarded video and reports whether it was watched to the end.
  using RewardedService = std::function<void(BoolCallback onClosed)>;

  // Plugs in (or, with null, removes) the service behind rewarded videos.
  static void SetRewardedService(RewardedService service);
  static bool HasRewardedService();

  // The arguments after the callbacks are accepted and not consulted.
  static void ShowInterstitial(BoolCallback callback, bool ignoreConditions = false);
  static void ShowRewardBasedVideo(BoolCallback callback, bool showErrorMessage = true);
  static void ShowBanner() {}
  static void HideBanner() {}
  static void EnableBanner() {}
  static void ResetInterstitialDelayTime() {}
  static bool IsForcedAdEnabled() { return true; }
};
