/*
 * Listens for ad events on the event bus and turns each shown ad into three revenue reports. Start
 * registers a handler for each event that is switched on, and OnSingletonDestroy removes them
 * again. In between, OnAdsShowEvent reads the impression, scales its revenue, names its network
 * and updates a stored counter for the ad's kind.
 */
#include "reporting/analytics/ads_analytics_manager.h"

#include "engine/core/log.h"
#include "engine/storage/player_prefs.h"
#include "reporting/analytics/ad_impression.h"
#include "reporting/analytics/event_tracker.h"
#include "reporting/report/report_types.h"

void AdsAnalyticsManager::Start() {
  if (!EventManager::Exists()) return;
  EventManager* bus = EventManager::Instance();
  // Both handlers hold this object's address, so they must be unregistered before it goes away;
  // handlers_ keeps each name and id for that.
  auto show = [this](const std::string& id, const EventData& d) { OnAdsShowEvent(id, d); };
  auto none = [this](const std::string& id, const EventData& d) { OnAdsEvent(id, d); };
  const std::pair<bool, const char*> shows[] = {
      {BannerAdShowEvent, "ad_bannershow"}, {NativeAdShowEvent, "ad_nativeshow"},
      {RectBannerAdShowEvent, "ad_rectbannershow"}, {SplashAdShowEvent, "ad_splashshow"},
      {InterAdShowEvent, "ad_intershow"}, {RewardAdShowEvent, "ad_rewardshow"}};
  for (const auto& [on, name] : shows)
    if (on) handlers_.emplace_back(name, bus->RegisterEventHandler(name, show));
  if (RewardAdRewardEvent) handlers_.emplace_back("ad_onreward", bus->RegisterEventHandler("ad_onreward", none));
}

void AdsAnalyticsManager::OnSingletonDestroy() {
  if (!EventManager::Exists()) return;
  for (const auto& [name, id] : handlers_) EventManager::Instance()->UnRegisterEventHandler(name, id);
  handlers_.clear();
}

void AdsAnalyticsManager::OnAdsShowEvent(const std::string& eventId, const EventData& data) {
  auto it = data.find("paramsObj");
  if (it == data.end()) return;
  std::optional<AdImpression> info = ImpressionFromParams(it->second);
  // An event without a readable impression is dropped before any report or counter.
  if (!info) return;
  if (isPrintLogEnable) engine::Log::Info("<color=green>##=========## " + eventId + " ##=========##</color>");
  // The single-precision 0.65, applied in double precision.
  double revenue = info->publisher_revenue * static_cast<double>(0.65f);
  std::string network = GetAdSource(info->network_firm_id, engineAdNetworkName);
  EventTracker::ReportAdRevenue(info->currency, revenue, network, info->adsource_id, info->network_placement_id,
                                info->adunit_format);
  EventTracker::ReportAdRevenue2(info->adsource_price, info->country, info->network_placement_id,
                                 info->adunit_format, info->currency, revenue, network);
  struct Kind {
    const char* event;
    eAdsReportType type;
    const char* counter;
  };
  static const Kind kinds[] = {{"ad_splashshow", eAdsReportType::splashad, "splash_count"},
                               {"ad_bannershow", eAdsReportType::bannerad, "banner_count"},
                               {"ad_nativeshow", eAdsReportType::nativeflowad, "native_count"},
                               {"ad_intershow", eAdsReportType::interstitialad, "int_count"},
                               {"ad_rewardshow", eAdsReportType::video, "rv_count"}};
  // An event not in the table, such as "ad_rectbannershow", is reported as a banner with count 0
  // and leaves the stored counters alone.
  eAdsReportType type = eAdsReportType::bannerad;
  int count = 0;
  for (const auto& k : kinds) {
    if (eventId != k.event) continue;
    type = k.type;
    // A missing counter reads as 0, so the first ad of a kind is number 1. The count is kept in
    // PlayerPrefs and so carries on across runs.
    count = engine::PlayerPrefs::GetInt(k.counter, 0) + 1;
    engine::PlayerPrefs::SetInt(k.counter, count);
  }
  EventTracker::ReportAdRevenueToOwn({{"type", type}, {"num", count}, {"extra", info->callbackJson}});
}
