#include "reporting/report/data_report_manager.h"

#include <algorithm>
#include <any>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/device_info.h"
#include "engine/storage/player_prefs.h"
#include "reporting/report/any_value.h"
#include "reporting/report/app_identity.h"
#include "reporting/report/data_server_manager.h"
#include "reporting/report/report_helper.h"

using engine::Log;
using engine::PlayerPrefs;
using nlohmann::json;

namespace {

constexpr const char* kLog = "[DataReport]: ";

std::string NowTicks() { return ReportHelper::Ticks1601(ReportHelper::Now()); }

std::string FieldText(const EventData& data, const char* key) {
  auto it = data.find(key);
  return it == data.end() ? std::string() : AnyToText(it->second);
}

bool AnyToInt(const EventData& data, const char* key, int& out) {
  auto it = data.find(key);
  if (it == data.end()) return false;
  if (const auto* t = std::any_cast<eAdsReportType>(&it->second)) {
    out = static_cast<int>(*t);
    return true;
  }
  json j = AnyToJson(it->second);
  if (!j.is_number()) return false;
  out = j.get<int>();
  return true;
}

json PackedRecord(const json& record, const char* type) {
  return json{{"ts", record["ts"]}, {"data", record["data"]}, {"type", type}};
}

}  // namespace

void DataReportManager::ApplySettings(const ReportSettings& s) {
  isPrintLogEnable = s.printLog;
  reportTimeInterval = s.reportTimeInterval > 0 ? s.reportTimeInterval : 10;
  isTestMode = s.testMode;
  testIdentifier = s.testIdentifier;
  requestTimeout = s.requestTimeout > 0 ? s.requestTimeout : 5;
}

void DataReportManager::Start() {
  if (EventManager* bus = EventManager::Exists() ? EventManager::Instance() : nullptr) {
    adsHandler_ = bus->RegisterEventHandler(kReportAdsEvent, [this](const std::string&, const EventData& d) {
      OnReportAds(d);
    });
    commonHandler_ = bus->RegisterEventHandler(kReportCommonEvent, [this](const std::string&, const EventData& d) {
      OnReportCommon(d);
    });
  }
  if (SaveManager::Exists()) {
    SaveManager* saves = SaveManager::Instance();
    if (auto record = saves->LoadSave(this)) {
      PendingData restored = PendingData::FromJson(*record);
      for (auto& [t, r] : restored.single) saveDataMap.single[t] = std::move(r);
      for (auto& [t, l] : restored.lists) {
        auto& list = saveDataMap.lists[t];
        list.insert(list.begin(), l.begin(), l.end());
      }
    }
    saves->Register(this);
  }
  started_ = true;
  ReportEvent("openapp", "", "", true);
  QueueUserAgents();
  if (PlayerPrefs::GetInt(kReportReferrerKey) == 0 || PlayerPrefs::GetInt(kAnalysisReportReferrerKey) == 0)
    QueryReferrer();
  CheckRetention();
  tickIn_ = reportTimeInterval * 0.25;
}

void DataReportManager::Update() {
  tickIn_ -= engine::Runtime::Current().clock().UnscaledDeltaTime();
  if (started_ && tickIn_ <= 0) {
    tickIn_ = reportTimeInterval;
    ReportMergeEvent(eReportDataType::Other);
    ReportAnalysisMergeEvent(eReportDataType::Other);
  }
  if (dirty_) WritePending();
}

void DataReportManager::OnSingletonDestroy() {
  WritePending();
  if (EventManager::Exists()) {
    EventManager* bus = EventManager::Instance();
    bus->UnRegisterEventHandler(kReportAdsEvent, adsHandler_);
    bus->UnRegisterEventHandler(kReportCommonEvent, commonHandler_);
  }
  if (SaveManager::Exists()) SaveManager::Instance()->Unregister(this);
}

void DataReportManager::WritePending() {
  if (!dirty_) return;
  dirty_ = false;
  if (SaveManager::Exists()) SaveManager::Instance()->Save();
}

void DataReportManager::QueueUserAgents() {
  std::string ua = engine::DefaultUserAgent(AppProductName(), AppVersion());
  // A user agent still pending from an earlier run is the same record: replacing it would send it
  // twice, once from the save and once new.
  auto queue = [&](eReportDataType type) {
    auto it = saveDataMap.single.find(type);
    if (it != saveDataMap.single.end() && it->second["data"].value("ua", std::string()) == ua) return;
    saveDataMap.single[type] = json{{"data", {{"ua", ua}}}, {"ts", NowTicks()}};
    MarkDirty();
  };
  if (PlayerPrefs::GetInt(kReportUaKey) == 0) {
    queue(eReportDataType::UserAgent);
    ReportMergeEvent(eReportDataType::UserAgent);
  }
  if (PlayerPrefs::GetInt(kAnalysisReportUaKey) == 0) {
    queue(eReportDataType::AnalysisUserAgent);
    ReportAnalysisMergeEvent(eReportDataType::AnalysisUserAgent);
  }
}

void DataReportManager::QueryReferrer() {
  engine::QueryInstallReferrer([this](const engine::InstallReferrerDetails& d) {
    if (!d.ok) {
      if (isPrintLogEnable)
        Log::Info(std::string(kLog) + "install referrer: " + d.message + " (" + std::to_string(d.responseCode) + ")");
      return;
    }
    json table = json::object();
    for (const auto& [k, v] : d.fields) table[k] = v;
    std::string text = table.dump();
    PlayerPrefs::SetString(kGameReferrerKey, text);
    auto it = d.fields.find("InstallReferrer");
    if (it != d.fields.end() && it->second.find("google-play") == std::string::npos && EventManager::Exists())
      EventManager::Instance()->SendEvent(kSuccessGetReferrerEvent, {{"referrer", text}});
    saveDataMap.single[eReportDataType::Referrer] = json{{"data", {{"referrer", text}}}, {"ts", NowTicks()}};
    MarkDirty();
    if (PlayerPrefs::GetInt(kReportReferrerKey) == 0) ReportMergeEvent(eReportDataType::Referrer);
    if (PlayerPrefs::GetInt(kAnalysisReportReferrerKey) == 0) ReportAnalysisMergeEvent(eReportDataType::Referrer);
  });
}

void DataReportManager::CheckRetention() {
  auto now = ReportHelper::Now();
  std::string stored = PlayerPrefs::GetString(kRetentionDateKey);
  int days = PlayerPrefs::GetInt(kRetentionDayCountKey, 1);
  if (stored.empty()) {
    PlayerPrefs::SetString(kRetentionDateKey, ReportHelper::FormatUtc(now));
    PlayerPrefs::Save();
  } else {
    auto then = ReportHelper::ParseUtc(stored);
    if (!then || now - *then < std::chrono::hours(24)) return;
    days += 1;
    PlayerPrefs::SetInt(kRetentionDayCountKey, days);
  }
  FillAdsEventData(eAdsReportType::init, eReportDataType::Retention, days, "");
  ReportMergeEvent(eReportDataType::Retention);
  if (EventManager::Exists()) EventManager::Instance()->SendEvent(kReportRetentionEvent, {{"days", days}});
}

void DataReportManager::ReportEvent(const std::string& eventId, const json& content, const std::string& extraData,
                                    bool immediately) {
  FillEventData(eventId, content, extraData);
  if (immediately) ReportMergeEvent(eReportDataType::Event);
}

void DataReportManager::ReportAds(eAdsReportType reportType, int num, const std::string& extraData, bool immediately) {
  FillAdsEventData(reportType, eReportDataType::Event, num, extraData);
  if (immediately) ReportMergeEvent(eReportDataType::Event);
}

void DataReportManager::FillEventData(const std::string& eventId, const json& content, const std::string& extraData) {
  saveDataMap.lists[eReportDataType::Event].push_back(
      json{{"data", {{"Key", eventId}, {"Val", content}, {"Extend", extraData}}}, {"ts", NowTicks()}});
  MarkDirty();
}

void DataReportManager::FillAdsEventData(eAdsReportType adsReportType, eReportDataType eventType, int num,
                                         const std::string& extraData) {
  std::string name = AdsReportTypeName(adsReportType);
  saveDataMap.lists[eventType].push_back(
      json{{"data", {{"Key", name}, {"Val", {{"act", name}, {"num", num}}}, {"Extend", extraData}}},
           {"ts", NowTicks()}});
  MarkDirty();
}

void DataReportManager::OnReportAds(const EventData& data) {
  int type = 0, num = 0;
  AnyToInt(data, "type", type);
  AnyToInt(data, "num", num);
  if (type < 0 || type > 5) return;
  ReportAds(static_cast<eAdsReportType>(type), num, FieldText(data, "extra"), true);
}

void DataReportManager::OnReportCommon(const EventData& data) {
  auto it = data.find("val");
  json val = it == data.end() ? json("") : AnyToJson(it->second);
  ReportEvent(FieldText(data, "key"), val, FieldText(data, "extend"), true);
}

void DataReportManager::ReportMergeEvent(eReportDataType type) {
  if (saveDataMap.Empty() || !DataServerManager::Exists()) return;
  DataServerManager* server = DataServerManager::Instance();
  PendingData send = saveDataMap.SnapshotMergeTypes();
  for (eReportDataType t : {eReportDataType::UserAgent, eReportDataType::Referrer, eReportDataType::Retention,
                            eReportDataType::Event})
    if (server->IsReporting(t)) send.Erase(t);
  // Nor what another running request already carries (data restored from the save goes out with the
  // first request of a run, whatever its type): a record is sent once until that request answers.
  for (const auto& [slot, package] : server->reportDataPackages) {
    const PendingData* inFlight = server->GetCurSendMap(slot);
    if (!inFlight) continue;
    for (const auto& [t, r] : inFlight->single) {
      auto it = send.single.find(t);
      if (it != send.single.end() && it->second == r) send.single.erase(it);
    }
    for (const auto& [t, items] : inFlight->lists) {
      auto it = send.lists.find(t);
      if (it == send.lists.end()) continue;
      for (const auto& item : items) {
        auto at = std::find(it->second.begin(), it->second.end(), item);
        if (at != it->second.end()) it->second.erase(at);
      }
      if (it->second.empty()) send.lists.erase(it);
    }
  }
  std::string body = BuildReportPackage(send, ReportMegerMask);
  if (body.empty()) return;
  if (isPrintLogEnable) Log::Info(kLog + std::string("reportDataType:") + ReportTypeName(type) + " data:" + body);
  server->Report(
      type, send, body, requestTimeout,
      [this](eReportDataType t, const PendingData& sent, const std::string& r) { SendSuccessCallback(t, sent, r); },
      [this](eReportDataType t, const PendingData& sent, const std::string& e) { SendErrorCallback(t, sent, e); },
      true);
}

void DataReportManager::ReportAnalysisMergeEvent(eReportDataType) {
  auto it = saveDataMap.single.find(eReportDataType::AnalysisUserAgent);
  if (it == saveDataMap.single.end() || !DataServerManager::Exists()) return;
  DataServerManager* server = DataServerManager::Instance();
  if (server->IsReporting(eReportDataType::AnalysisUserAgent)) return;
  PendingData send;
  send.single[eReportDataType::AnalysisUserAgent] = it->second;
  std::string body = it->second["data"].value("ua", std::string());
  if (isPrintLogEnable) Log::Info(kLog + std::string("reportDataType:AnalysisUserAgent data:") + body);
  server->Report(
      eReportDataType::AnalysisUserAgent, send, body, requestTimeout,
      [this](eReportDataType t, const PendingData& sent, const std::string& r) { SendSuccessCallback(t, sent, r); },
      [this](eReportDataType t, const PendingData& sent, const std::string& e) { SendErrorCallback(t, sent, e); },
      true);
}

json DataReportManager::DeviceRecord(const std::string& timestamp) const {
  return json{{"ver", AppVersion()},
              {"bid", AppBundleId()},
              {"device", engine::DeviceModel()},
              {"systemver", engine::OperatingSystemText()},
              {"guid", isTestMode ? testIdentifier : engine::InstallDeviceId()},
              {"locale", engine::RegionEnglishName()},
              {"language", engine::SystemLanguageName()},
              {"zone", engine::TimeZoneDisplayName()},
              {"timestamp", timestamp},
              {"chl", "GooglePlay"}};
}

std::string DataReportManager::BuildReportPackage(const PendingData& sendData, int mask) const {
  if (sendData.Empty()) return {};
  json out = json::array();
  auto has = [mask](int bit) { return (mask & bit) != 0 || (mask & ReportOtherMask) != 0; };
  auto single = [&](eReportDataType t, const char* name) {
    auto it = sendData.single.find(t);
    if (it != sendData.single.end()) out.push_back(PackedRecord(it->second, name));
  };
  auto list = [&](eReportDataType t) {
    auto it = sendData.lists.find(t);
    if (it == sendData.lists.end()) return;
    for (const auto& r : it->second) out.push_back(PackedRecord(r, "event"));
  };
  if (has(ReportUserAgentMask)) single(eReportDataType::UserAgent, "ua");
  if (has(ReportReferrerMask)) single(eReportDataType::Referrer, "referrer");
  if (has(ReportRetentionMask)) list(eReportDataType::Retention);
  if (has(ReportEventMask)) list(eReportDataType::Event);
  std::string now = NowTicks();
  json ver = json::object();
  ver["type"] = "ver";
  ver["ts"] = now;
  ver["data"] = AppVersion();
  out.push_back(ver);
  out.push_back(json{{"data", DeviceRecord(now)}, {"type", "bs"}, {"ts", now}});
  return out.dump();
}

void DataReportManager::SendSuccessCallback(eReportDataType dataType, const PendingData& sent,
                                            const std::string& response) {
  if (isPrintLogEnable) Log::Info(std::string("Send success dataType:") + ReportTypeName(dataType) + " data:" + response);
  failureLogged_ = false;
  std::vector<eReportDataType> types;
  for (const auto& [t, r] : sent.single) types.push_back(t);
  for (const auto& [t, l] : sent.lists) types.push_back(t);
  std::sort(types.begin(), types.end(), [](auto a, auto b) { return a > b; });
  for (eReportDataType t : types) {
    switch (t) {
      case eReportDataType::UserAgent: PlayerPrefs::SetInt(kReportUaKey, 1); break;
      case eReportDataType::Referrer: PlayerPrefs::SetInt(kReportReferrerKey, 1); break;
      case eReportDataType::Retention:
        PlayerPrefs::SetString(kRetentionDateKey, ReportHelper::FormatUtc(ReportHelper::Now()));
        break;
      case eReportDataType::AnalysisUserAgent: PlayerPrefs::SetInt(kAnalysisReportUaKey, 1); break;
      case eReportDataType::AnalysisReferrer: PlayerPrefs::SetInt(kAnalysisReportReferrerKey, 1); break;
      default: break;
    }
    if (t != eReportDataType::Event) PlayerPrefs::Save();
    if (auto s = sent.single.find(t); s != sent.single.end()) {
      saveDataMap.single.erase(t);
    } else if (auto l = sent.lists.find(t); l != sent.lists.end()) {
      auto pending = saveDataMap.lists.find(t);
      if (pending == saveDataMap.lists.end()) continue;
      for (const auto& item : l->second) {
        auto at = std::find(pending->second.begin(), pending->second.end(), item);
        if (at != pending->second.end()) pending->second.erase(at);
      }
      if (pending->second.empty()) saveDataMap.lists.erase(pending);
    }
  }
  MarkDirty();
}

void DataReportManager::SendErrorCallback(eReportDataType, const PendingData&, const std::string& error) {
  if (isPrintLogEnable) {
    Log::Info("Send error:" + error);
  } else if (!failureLogged_) {
    // The data stays pending; one line tells of the outage, the retries that follow stay quiet.
    Log::Warning(std::string(kLog) + "the report server cannot be reached (" + error + "), data kept for later");
  }
  failureLogged_ = true;
  if (EventManager::Exists()) EventManager::Instance()->SendEvent(kReportFailedEvent, {{"source", error}});
}
