#include "reporting/analytics/metrics_manager.h"

#include <any>

#include "engine/core/log.h"
#include "engine/platform/device_info.h"
#include "engine/storage/player_prefs.h"

namespace {

std::string AnyText(const std::any& v) {
  if (const auto* s = std::any_cast<std::string>(&v)) return *s;
  if (const auto* c = std::any_cast<const char*>(&v)) return *c;
  if (const auto* i = std::any_cast<int>(&v)) return std::to_string(*i);
  if (const auto* l = std::any_cast<int64_t>(&v)) return std::to_string(*l);
  if (const auto* d = std::any_cast<double>(&v)) return std::to_string(*d);
  if (const auto* f = std::any_cast<float>(&v)) return std::to_string(*f);
  if (const auto* b = std::any_cast<bool>(&v)) return *b ? "True" : "False";
  return {};
}

}  // namespace

std::string MetricsSDK::GetAndroidId() {
  std::string id = engine::PlayerPrefs::GetString(kDeviceIdKey);
  if (!id.empty()) return id;
  id = engine::InstallDeviceId();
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
    params.push_back({k, AnyText(v)});
    datas += (datas.empty() ? "" : ",") + k + "=" + AnyText(v);
  }
  if (isLogEnable) engine::Log::Info("MetricsManager LogEvent name:" + name + ", datas:" + datas);
  AnalyticsSdk::LogEvent(name, params);
}
