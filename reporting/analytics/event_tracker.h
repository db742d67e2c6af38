#pragma once
// Named analytics events: ad revenue, pages, pop-ups and button clicks.

#include <string>

#include "framework/events/event_manager.h"

class EventTracker {
 public:
  static constexpr const char* PageBeginTitle = "pagebegin_";
  static constexpr const char* PageEndTitle = "pageend_";
  static constexpr const char* PopupBeginTitle = "popupbegin_";
  static constexpr const char* PopupEndTitle = "popupend_";
  static constexpr const char* ButtonClickTitle = "btnclick_";

  static void ReportAdRevenue(const std::string& currency, double value, const std::string& adplatform,
                              const std::string& adsource, const std::string& adunitname, const std::string& adformat);
  static void ReportAdRevenue2(double ecpm, const std::string& country, const std::string& placementId,
                               const std::string& format, const std::string& currency, double value,
                               const std::string& adplatform);
  // Hands an ad record to the report client over the bus.
  static void ReportAdRevenueToOwn(const EventData& data);
  static void OnPageBegin(const std::string& pageName);
  static void OnPageEnd(const std::string& pageName);
  static void OnPopupBegin(const std::string& popupName);
  static void OnPopupEnd(const std::string& popupName);
  static void OnButtonClick(const std::string& btnEventName);
};

class AnalyticsHelper {
 public:
  // "android_" + the id with every "-" turned into "_"; the data is not sent.
  static void ReportEvent(const std::string& eventId, const std::string& data);
  static void ReportEventHash(const std::string& eventId, const EventData& data);
  static void MetricsReportLevelUp(int level);
};
