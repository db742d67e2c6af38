/*
 * Puts ad events on the bus, with or without a payload, and drops them when no bus exists.
 */
#include "ads/ads_analytics.h"

#include "framework/events/event_manager.h"

void AdsAnalytics::ReportAdsEvent(const std::string& eventName, const std::string& adUnitName,
                                  const AdsCallbackInfo* paramsObj, const std::string& sceneName) {
  if (!EventManager::Exists()) return;
  EventManager* bus = EventManager::Instance();
  EventData data;
  if (!adUnitName.empty()) data["adname"] = adUnitName;
  if (!sceneName.empty()) data["scenename"] = sceneName;
  // The info itself goes in, not the pointer, because ReportShown passes the address of a local.
  if (paramsObj) data["paramsObj"] = *paramsObj;
  bus->SendEvent(eventName, data);
}

void SendAdsBusEvent(const char* eventName) {
  if (EventManager::Exists()) EventManager::Instance()->SendEvent(eventName);
}
