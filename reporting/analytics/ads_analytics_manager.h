#pragma once
// Turns every ad impression told on the bus into two revenue events and an ad record for the
// report client.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/singleton_component.h"
#include "framework/events/event_manager.h"

class AdsAnalyticsManager : public engine::SingletonComponent<AdsAnalyticsManager> {
 public:
  bool isPrintLogEnable = false;
  // The name of network firm 12 (configuration).
  std::string engineAdNetworkName = "Unity Ads";

  bool SplashAdShowEvent = true;
  bool RewardAdShowEvent = true;
  bool RewardAdRewardEvent = true;
  bool InterAdShowEvent = true;
  bool NativeAdShowEvent = true;
  bool BannerAdShowEvent = true;
  bool RectBannerAdShowEvent = true;

  void OnAdsShowEvent(const std::string& eventId, const EventData& data);
  void OnAdsEvent(const std::string&, const EventData&) {}

  void Start() override;

 protected:
  void OnSingletonDestroy() override;

 private:
  std::vector<std::pair<std::string, EventHandlerId>> handlers_;
};
