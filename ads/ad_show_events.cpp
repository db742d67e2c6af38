/*
 * Picks the show event's name from the ad's format, fills an AdImpression from the network's
 * AdInfo and sends it over the event bus, doing nothing when there is no bus.
 */
#include "ads/ad_show_events.h"

#include <nlohmann/json.hpp>

#include "framework/events/event_manager.h"
#include "reporting/analytics/ad_impression.h"

using engine::ads::AdFormat;

void PostAdShowEvent(const engine::ads::AdInfo& info) {
  if (!EventManager::Exists()) return;
  const char* name = "ad_bannershow";
  switch (info.format) {
    case AdFormat::Banner: name = "ad_bannershow"; break;
    case AdFormat::Interstitial: name = "ad_intershow"; break;
    case AdFormat::Rewarded: name = "ad_rewardshow"; break;
    case AdFormat::Native: name = "ad_nativeshow"; break;
    // Native banners are told under the rect banner's event name.
    case AdFormat::NativeBanner: name = "ad_rectbannershow"; break;
    case AdFormat::Splash: name = "ad_splashshow"; break;
  }
  AdImpression imp;
  imp.adsource_id = info.unitId;
  imp.publisher_revenue = info.revenue;
  // Revenue counts this one impression, while the price is per thousand: 0.002 becomes 2.0.
  imp.adsource_price = info.revenue * 1000.0;
  imp.currency = "USD";
  imp.country = engine::ads::AdNetwork::Current().Settings().country;
  imp.adunit_format = engine::ads::FormatName(info.format);
  imp.network_placement_id = info.placement.empty() ? info.unitId : info.placement;
  // Built last because it repeats the format, placement, currency and country already worked out
  // in imp.
  imp.callbackJson = nlohmann::json{{"adunit_id", info.unitId},
                                    {"adunit_format", imp.adunit_format},
                                    {"network_type", info.network},
                                    {"network_placement_id", imp.network_placement_id},
                                    {"publisher_revenue", info.revenue},
                                    {"currency", imp.currency},
                                    {"country", imp.country}}
                         .dump();
  EventManager::Instance()->SendEvent(name, {{"adname", info.unitId}, {"paramsObj", imp}});
}
