#pragma once
// The game's wrapper around the analytics SDK, and the user id it reports under.

#include <map>
#include <string>
#include <vector>

#include "engine/core/singleton_component.h"
#include "framework/events/event_manager.h"
#include "reporting/analytics/analytics_sdk.h"

class MetricsSDK {
 public:
  static constexpr const char* kDeviceIdKey = "metrics_android_deviceid";
  // The id kept under "metrics_android_deviceid", else the install's device id (stored there).
  static std::string GetAndroidId();
};

class MetricsManager : public engine::SingletonComponent<MetricsManager> {
 public:
  bool isLogEnable = false;

  void LogEvent(const std::string& name);
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters);
  void LogEvent(const std::string& name, const std::string& parameter, const std::string& value);
  void LogEvent(const std::string& name, const std::string& parameter, double value);
  void LogEvent(const std::string& name, const std::string& parameter, int64_t value);
  // Every entry of the table becomes a text parameter.
  void LogEventHash(const std::string& name, const EventData& table);

  void Start() override;
};
