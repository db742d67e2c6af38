/*
 * Turns game moments into named analytics events and passes them to the MetricsManager. Calls made
 * while no manager exists do nothing, so callers need no check of their own. Own ad records take
 * another path: they go out on the event bus for its subscribers.
 */
#include "reporting/analytics/event_tracker.h"

#include <algorithm>

#include "reporting/analytics/metrics_manager.h"
#include "reporting/report/report_types.h"

namespace {

// Looked up on each call rather than kept, so no pointer outlives the manager.
MetricsManager* Wrapper() { return MetricsManager::Exists() ? MetricsManager::Instance() : nullptr; }

// An empty name is dropped, as the event would be a bare prefix.
void Titled(const char* title, const std::string& name) {
  if (name.empty()) return;
  if (MetricsManager* m = Wrapper()) m->LogEvent(title + name);
}

// Works on its own copy, so the caller's id is unchanged: "ad-show" becomes "ad_show".
std::string Underscored(std::string id) {
  std::replace(id.begin(), id.end(), '-', '_');
  return id;
}

}  // namespace

void EventTracker::ReportAdRevenue(const std::string& currency, double value, const std::string& adplatform,
                                   const std::string& adsource, const std::string& adunitname,
                                   const std::string& adformat) {
  if (MetricsManager* m = Wrapper())
    m->LogEvent("ad_impression", {{"ad_platform", adplatform},
                                  {"ad_source", adsource},
                                  {"ad_unit_name", adunitname},
                                  {"ad_format", adformat},
                                  {"value", value},
                                  {"currency", currency}});
}

// Differs from ReportAdRevenue in event name and fields: this one carries the ecpm, country and
// placement, and no ad source.
void EventTracker::ReportAdRevenue2(double ecpm, const std::string& country, const std::string& placementId,
                                    const std::string& format, const std::string& currency, double value,
                                    const std::string& adplatform) {
  if (MetricsManager* m = Wrapper())
    m->LogEvent("ad_revenue", {{"ecpm", ecpm},
                               {"country", country},
                               {"placementId", placementId},
                               {"format", format},
                               {"currency", currency},
                               {"value", value},
                               {"ad_platform", adplatform}});
}

// Does not touch the MetricsManager; DataReportManager subscribes to this event and queues the
// record.
void EventTracker::ReportAdRevenueToOwn(const EventData& data) {
  if (EventManager::Exists()) EventManager::Instance()->SendEvent(kReportAdsEvent, data);
}

// Each of these five adds its own prefix, so page "home" is logged as "pagebegin_home" when it
// opens.
void EventTracker::OnPageBegin(const std::string& pageName) { Titled(PageBeginTitle, pageName); }
void EventTracker::OnPageEnd(const std::string& pageName) { Titled(PageEndTitle, pageName); }
void EventTracker::OnPopupBegin(const std::string& popupName) { Titled(PopupBeginTitle, popupName); }
void EventTracker::OnPopupEnd(const std::string& popupName) { Titled(PopupEndTitle, popupName); }
void EventTracker::OnButtonClick(const std::string& btnEventName) { Titled(ButtonClickTitle, btnEventName); }

// "ad-show" is logged as "android_ad_show", without parameters.
void AnalyticsHelper::ReportEvent(const std::string& eventId, const std::string&) {
  if (MetricsManager* m = Wrapper()) m->LogEvent("android_" + Underscored(eventId));
}

// Unlike ReportEvent, this adds no "android_" prefix and sends the data along as text parameters.
void AnalyticsHelper::ReportEventHash(const std::string& eventId, const EventData& data) {
  if (MetricsManager* m = Wrapper()) m->LogEventHash(Underscored(eventId), data);
}

void AnalyticsHelper::MetricsReportLevelUp(int level) {
  // AnalyticsValue has no int alternative, so the level is widened to int64_t.
  if (MetricsManager* m = Wrapper())
    m->LogEvent("level_up", {{"character", MetricsSDK::GetAndroidId()}, {"level", static_cast<int64_t>(level)}});
}
