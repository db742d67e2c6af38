#pragma once
// Waits for a full-screen ad behind the lock screen: the screen is covered (time scale 0, a spinner on
// unscaled time), the unit is polled every half second up to its timeout, then the "default" unit is
// tried and otherwise the not-ready tip pops and the request is answered false.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ads/ads_base.h"

namespace engine {
class GameObject;
}

enum class eShowAdsType { Interstitial = 0, FullScreenAd = 1, RewardedVideo = 2, RewardedInt = 3 };

class UIAdsShowManager : public engine::Component {
 public:
  float interstitialTimeout = 3;
  float rewardedVideoTimeout = 10;
  bool interstitialDefaultEnable = true;
  bool rewardDefaultEnable = true;
  float tipShowTime = 2;

  static UIAdsShowManager* Instance();

  // Builds the lock screen and the tip under a canvas of its own.
  void Build();
  void ShowRewardedVideo(std::function<void(bool, const AdsCallbackInfo*)> callback, const std::string& unit,
                         const std::string& scene);
  void ShowInterstitial(const std::string& unit, std::function<void(bool)> callback, const std::string& scene,
                        bool isCanLock);

  bool IsRun() const { return isRun; }
  bool IsLocked() const { return locked_; }
  bool IsTipShown() const;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void InitShowAds(eShowAdsType type, bool isCanLock);
  bool TryShow();
  void Lock(bool on);
  void PopupTips();

  eShowAdsType showAdsType = eShowAdsType::RewardedVideo;
  std::string curRewardVideoUnitName, curInterstitialUnitName, curSceneName;
  std::function<void(bool, const AdsCallbackInfo*)> rewardedCallback;
  std::function<void(bool)> interstitialCallback;
  float elapsedTime = 0, currentTimeout = 0, checkAdTime = 0, tipLeft = 0, spin = 0;
  bool isRun = false;
  bool locked_ = false;
  engine::Ref<engine::GameObject> lockScreen, spinner, noAdTips;
};
