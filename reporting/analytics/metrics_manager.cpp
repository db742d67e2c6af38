/*
 * Passes events to the analytics SDK, with an optional log line first. Start enables collection
 * and sets the user id; events logged before that are dropped by the SDK unless something else
 * enabled it. The single-value overloads go through the vector one, while LogEventHash converts
 * its table and calls the SDK itself.
 */
#include "reporting/analytics/metrics_manager.h"

#include "engine/core/log.h"
#include "engine/platform/device_info.h"
#include "engine/storage/player_prefs.h"
#include "reporting/report/any_value.h"

std::string MetricsSDK::GetAndroidId() {
  std::string id = engine::PlayerPrefs::GetString(kDeviceIdKey);
  if (!id.empty()) return id;
  id = engine::InstallDeviceId();
  // The placeholder is stored too, so later calls return "n/a" without asking for the device id
  // again.
  if (id.empty()) id = "n/a";
  engine::PlayerPrefs::SetString(kDeviceIdKey, id);
  return id;
}

void MetricsManager::Start() {
  AnalyticsSdk::SetAnalyticsCollectionEnabled(true);
  AnalyticsSdk::SetUserProperty("sign_up_method", "Google");
  AnalyticsSdk::SetUserId(MetricsSDK::GetAndroidId());
}

void MetricsManager::LogEvent(const std::string& name) { LogEvent(name, std::vector<AnalyticsParameter>{}); }

void MetricsManager::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  if (isLogEnable) engine::Log::Info("MetricsManager LogEvent name:" + name);
  AnalyticsSdk::LogEvent(name, parameters);
}

// Text, double and int64_t have separate overloads so that the value keeps its type in the JSON
// line.
void MetricsManager::LogEvent(const std::string& name, const std::string& parameter, const std::string& value) {
  LogEvent(name, {{parameter, value}});
}
void MetricsManager::LogEvent(const std::string& name, const std::string& parameter, double value) {
  LogEvent(name, {{parameter, value}});
}
void MetricsManager::LogEvent(const std::string& name, const std::string& parameter, int64_t value) {
  LogEvent(name, {{parameter, value}});
}

void MetricsManager::LogEventHash(const std::string& name, const EventData& table) {
  std::vector<AnalyticsParameter> params;
  std::string datas;
  for (const auto& [k, v] : table) {
    params.push_back({k, AnyToText(v)});
    // Joined only for the log line below, as in "a=1,b=x"; the SDK gets the separate parameters.
    datas += (datas.empty() ? "" : ",") + k + "=" + AnyToText(v);
  }
  if (isLogEnable) engine::Log::Info("MetricsManager LogEvent name:" + name + ", datas:" + datas);
  AnalyticsSdk::LogEvent(name, params);
}
