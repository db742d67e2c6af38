/*
 * Turns an ad event's payload into the plain record the analytics use, and translates network ids
 * into names for the revenue reports.
 */
#include "reporting/analytics/ad_impression.h"

#include <nlohmann/json.hpp>

// The ad layer's own callback record is read field by field.
#include "ads/ads_callback_info.h"

std::optional<AdImpression> ImpressionFromParams(const std::any& paramsObj) {
  // The pointer form of any_cast gives null for another type or an empty value instead of
  // throwing. The stored type must match exactly, so both accepted records are tried in turn.
  if (const auto* i = std::any_cast<AdImpression>(&paramsObj)) return *i;
  if (const auto* c = std::any_cast<AdsCallbackInfo>(&paramsObj)) {
    AdImpression i;
    i.network_firm_id = c->network_firm_id;
    i.adsource_id = c->adsource_id;
    i.adsource_price = c->adsource_price;
    i.publisher_revenue = c->publisher_revenue;
    i.currency = c->currency;
    i.country = c->country;
    i.adunit_format = c->adunit_format;
    i.network_placement_id = c->network_placement_id;
    // Uses the network's own text when there is one, and otherwise writes the record out as JSON,
    // so the field is filled either way.
    i.callbackJson = c->callbackJson.empty() ? c->toDictionary().dump() : c->callbackJson;
    return i;
  }
  return std::nullopt;
}

std::string GetAdSource(int id, const std::string& engineNetworkName) {
  switch (id) {
    case 1: return "Meta";
    case 2: return "Admob";
    case 3: return "Inmobi";
    case 5: return "Applovin";
    case 6: return "Mintegral";
    case 8: return "Tencent Ads";
    case 9: return "Chartboost";
    case 11: return "ironSource";
    case 12: return engineNetworkName;
    case 13: return "Liftoff";
    case 15: return "CSJ";
    case 22: return "Baidu Union Ads";
    case 23: return "Nend";
    case 24: return "Maio";
    case 25: return "Start.io";
    case 28: return "Kuaishou Ads";
    case 32: return "VK";
    case 33: return "Google Ad Manager";
    case 34: return "Yandex";
    case 36: return "Ogury";
    case 37: return "Digital Turbine";
    case 39: return "Huawei Ads";
    case 45: return "Kidoz";
    case 48: return "A4G";
    case 50: return "Pangle";
    case 57: return "ReklamUp";
    case 58: return "Verve Group";
    case 59: return "Bigo Ads";
    case 65: return "Bidmachine";
    case 75: return "Amazon Publisher Services";
    case 77: return "Kwai Network";
    // This spelling goes into the revenue reports as it stands, so changing it changes the network
    // name recorded there.
    default: return "Unknow";
  }
}
