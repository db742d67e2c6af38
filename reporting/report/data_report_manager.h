#pragma once
// What the publisher's data server is told: the user agent, the install referrer, a daily retention
// record, the app-opened event and ad records. Everything waits in the pending map (kept in the
// framework's save file) until a request carrying it succeeds, so nothing is lost offline.
//
// The periodic work stays off the main thread's heap: what a request carries is copied into kept
// buffers (only the records that changed since the last request), the package text is made and
// sent on the report transport's worker, and the save file is written on the save manager's.

#include <chrono>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/singleton_component.h"
#include "framework/events/event_manager.h"
#include "framework/save/save_manager.h"
#include "reporting/report/pending_data.h"
#include "reporting/report/report_settings.h"

class DataReportManager : public engine::SingletonComponent<DataReportManager>, public ISaveable {
 public:
  // Logs the traffic.
  bool isPrintLogEnable = false;
  float reportTimeInterval = 10;
  bool isTestMode = false;
  std::string testIdentifier;
  // Seconds each request may take.
  double requestTimeout = 5;
  PendingData saveDataMap;

  void ApplySettings(const ReportSettings& settings);

  // Queue a record; a merge request for Event follows when immediately.
  void ReportEvent(const std::string& eventId, const nlohmann::json& content, const std::string& extraData,
                   bool immediately);
  void ReportAds(eAdsReportType reportType, int num, const std::string& extraData, bool immediately);

  void FillEventData(const std::string& eventId, const nlohmann::json& content, const std::string& extraData);
  void FillAdsEventData(eAdsReportType adsReportType, eReportDataType eventType, int num,
                        const std::string& extraData);

  void ReportMergeEvent(eReportDataType type);
  void ReportAnalysisMergeEvent(eReportDataType type);
  // The JSON array of a request; empty text for an empty send map.
  std::string BuildReportPackage(const PendingData& sendData, int mask) const;
  nlohmann::json DeviceRecord(const std::string& timestamp) const;

  // What the device record tells, read on the main thread.
  struct DeviceFields {
    std::string version, model, system, guid, region, language, zone;
  };

  std::string SaveId() const override { return "DataReportManager"; }
  nlohmann::json Save() override { return saveDataMap.ToJson(); }
  bool CopyRecord(std::unique_ptr<SaveRecordCopy>& copy) override;

  void Start() override;
  void Update() override;
  void OnApplicationQuit() override { WritePending(); }

 protected:
  void OnSingletonDestroy() override;

 private:
  void QueueUserAgents();
  void QueryReferrer();
  void CheckRetention();
  void OnReportAds(const EventData& data);
  void OnReportCommon(const EventData& data);
  void SendSuccessCallback(eReportDataType dataType, const PendingData& sent, const std::string& response);
  void SendErrorCallback(eReportDataType dataType, const PendingData& sent, const std::string& error);
  void MarkDirty() { dirty_ = true; }
  // In the background during play; at once on quit and when destroyed.
  void WritePending(bool background = false);
  DeviceFields ReadDeviceFields() const;
  // BuildReportPackage with the time and the device given, into out: callable on any thread.
  static void WritePackage(const PendingData& sendData, int mask, std::chrono::system_clock::time_point now,
                           const DeviceFields& device, std::string& out);

  bool started_ = false;
  bool dirty_ = false;
  // One line per outage: set after a failure is logged, cleared by the next success.
  bool failureLogged_ = false;
  double tickIn_ = 0;
  EventHandlerId adsHandler_ = -1;
  EventHandlerId commonHandler_ = -1;
  // Read at Start; the sending thread makes device records from it, holding it while it does.
  std::shared_ptr<const DeviceFields> device_;
  // Kept copies of what the last requests carried, reused by the next ones.
  PendingData mergeSend_;
  PendingData analysisSend_;
};
