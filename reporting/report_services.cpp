/*
 * Assembles the reporting object from one settings file. The settings are loaded first, because
 * the server side, the report client and the log switches of both analytics components take their
 * values from them. A settings file that cannot be read still gives a complete object, running on
 * defaults.
 */
#include "reporting/report_services.h"

#include "engine/core/game_object.h"
#include "framework/save/save_manager.h"
#include "reporting/analytics/ads_analytics_manager.h"
#include "reporting/analytics/device_interface.h"
#include "reporting/analytics/metrics_manager.h"
#include "reporting/crash/crash_reporter.h"
#include "reporting/report/data_report_manager.h"
#include "reporting/report/data_server_manager.h"

engine::GameObject* BuildReportServices(const std::string& reportSettingsPath) {
  ReportSettings settings = ReportSettings::LoadFile(reportSettingsPath);
  engine::GameObject* go = engine::GameObject::Create("Data Report");
  // An existing save manager is kept, so this adds no second one.
  if (!SaveManager::Exists()) go->AddComponent<SaveManager>();
  go->AddComponent<DataServerManager>()->ApplySettings(settings);
  go->AddComponent<DataReportManager>()->ApplySettings(settings);
  go->AddComponent<MetricsManager>()->isLogEnable = settings.printLog;
  go->AddComponent<DeviceInterface>();
  go->AddComponent<AdsAnalyticsManager>()->isPrintLogEnable = settings.printLog;
  // After the analytics wrapper, whose start enables the events it sends.
  go->AddComponent<CrashReporter>();
  return go;
}
