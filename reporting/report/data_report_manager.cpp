/*
 * Queues report records, keeps them in the save until the server has accepted them, and sends them
 * in merged requests. Bus events and the start-up steps add records to saveDataMap;
 * ReportMergeEvent copies out what no running request carries and hands it to DataServerManager. A
 * success callback removes the sent records, an error leaves them for the next timer tick. Changes
 * set dirty_, and Update writes them out in the background. User agents for the analysis side
 * travel in a request of their own.
 */
#include "reporting/report/data_report_manager.h"

#include <algorithm>
#include <any>
#include <array>
#include <span>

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

constexpr const char* kReportLog = "[DataReport]: ";

// Taken when a record is queued, not when it is sent, so a kept record reports its original time
// and still equals the copy in a request.
std::string NowTicks() { return ReportHelper::Ticks1601(ReportHelper::Now()); }

// A missing key reads as an empty text.
std::string FieldText(const EventData& data, const char* key) {
  auto it = data.find(key);
  return it == data.end() ? std::string() : AnyToText(it->second);
}

// Returns false and leaves out untouched when the key is missing or not a number, so the caller's
// default stands. The enum is tried first because AnyToJson would turn it into "".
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

// The record must hold both "ts" and "data": operator[] on a const JSON object does not create
// missing keys.
json PackedRecord(const json& record, const char* type) {
  return json{{"ts", record["ts"]}, {"data", record["data"]}, {"type", type}};
}

}  // namespace

// Intervals and timeouts of zero or less fall back to 10 and 5. Call it before Start for the test
// identity to take effect, since Start takes a snapshot of the device fields.
void DataReportManager::ApplySettings(const ReportSettings& s) {
  isPrintLogEnable = s.printLog;
  reportTimeInterval = s.reportTimeInterval > 0 ? s.reportTimeInterval : 10;
  isTestMode = s.testMode;
  testIdentifier = s.testIdentifier;
  requestTimeout = s.requestTimeout > 0 ? s.requestTimeout : 5;
}

void DataReportManager::Start() {
  // An immutable shared snapshot, so the code that builds a request body can read it on another
  // thread.
  device_ = std::make_shared<const DeviceFields>(ReadDeviceFields());
  if (EventManager* bus = EventManager::Exists() ? EventManager::Instance() : nullptr) {
    adsHandler_ = bus->RegisterEventHandler(kReportAdsEvent, [this](const std::string&, const EventData& d) {
      OnReportAds(d);
    });
    commonHandler_ = bus->RegisterEventHandler(kReportCommonEvent, [this](const std::string&, const EventData& d) {
      OnReportCommon(d);
    });
  }
  // Saved records are merged into what was queued before Start: a saved single record replaces one
  // of its type, and saved lists go in front so that older records stay first. Registering comes
  // after the merge, so a save finds the restored data in the map.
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
  // Sent at once, and the merged request also takes along records restored from the save.
  ReportEvent("openapp", "", "", true);
  QueueUserAgents();
  // The referrer is asked for while either of its two sent flags is unset.
  if (PlayerPrefs::GetInt(kReportReferrerKey) == 0 || PlayerPrefs::GetInt(kAnalysisReportReferrerKey) == 0)
    QueryReferrer();
  CheckRetention();
  // The first periodic send comes after a quarter of the interval, 2.5 for an interval of 10.
  tickIn_ = reportTimeInterval * 0.25;
}

void DataReportManager::Update() {
  // Unscaled time keeps reports going while the game's time scale is zero.
  tickIn_ -= engine::Runtime::Current().clock().UnscaledDeltaTime();
  if (started_ && tickIn_ <= 0) {
    tickIn_ = reportTimeInterval;
    ReportMergeEvent(eReportDataType::Other);
    ReportAnalysisMergeEvent(eReportDataType::Other);
  }
  // Several changes within a frame lead to one save.
  if (dirty_) WritePending(/*background=*/true);
}

// The last write is a blocking one and comes before Unregister, while this object still takes part
// in the save. The bus handlers capture this, so they must be removed before the object goes.
void DataReportManager::OnSingletonDestroy() {
  WritePending();
  if (EventManager::Exists()) {
    EventManager* bus = EventManager::Instance();
    bus->UnRegisterEventHandler(kReportAdsEvent, adsHandler_);
    bus->UnRegisterEventHandler(kReportCommonEvent, commonHandler_);
  }
  if (SaveManager::Exists()) SaveManager::Instance()->Unregister(this);
}

void DataReportManager::WritePending(bool background) {
  if (!dirty_) return;
  // Cleared before saving, so a change made after this point marks the data dirty again.
  dirty_ = false;
  if (!SaveManager::Exists()) return;
  if (background)
    SaveManager::Instance()->SaveInBackground();
  else
    SaveManager::Instance()->Save();
}

namespace {
// Owns its data, so Record can build the JSON without reading the live map.
struct PendingRecordCopy : SaveRecordCopy {
  PendingData data;
  nlohmann::json Record() const override { return data.ToJson(); }
};
}  // namespace

// Reuses the caller's copy object when it is already of this type. A null or different one fails
// the cast and is replaced.
bool DataReportManager::CopyRecord(std::unique_ptr<SaveRecordCopy>& copy) {
  auto* pending = dynamic_cast<PendingRecordCopy*>(copy.get());
  if (!pending) {
    copy = std::make_unique<PendingRecordCopy>();
    pending = static_cast<PendingRecordCopy*>(copy.get());
  }
  pending->data.AssignFrom(saveDataMap);
  return true;
}

// Queues the same text for two receivers, each with its own sent flag. A flag is set only in
// SendSuccessCallback, so an undelivered user agent is tried again at the next start.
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

// The answer arrives in a callback. On failure nothing is queued and no flag is set, so the next
// start asks again.
void DataReportManager::QueryReferrer() {
  engine::QueryInstallReferrer([this](const engine::InstallReferrerDetails& d) {
    if (!d.ok) {
      if (isPrintLogEnable)
        Log::Info(std::string(kReportLog) + "install referrer: " + d.message + " (" + std::to_string(d.responseCode) + ")");
      return;
    }
    json table = json::object();
    for (const auto& [k, v] : d.fields) table[k] = v;
    // Replaces invalid UTF-8, where dump would otherwise throw.
    std::string text = table.dump(-1, ' ', false, json::error_handler_t::replace);
    PlayerPrefs::SetString(kGameReferrerKey, text);
    // The event is for referrers other than the store's own: it is sent only when the field exists
    // and does not contain "google-play".
    auto it = d.fields.find("InstallReferrer");
    if (it != d.fields.end() && it->second.find("google-play") == std::string::npos && EventManager::Exists())
      EventManager::Instance()->SendEvent(kSuccessGetReferrerEvent, {{"referrer", text}});
    saveDataMap.single[eReportDataType::Referrer] = json{{"data", {{"referrer", text}}}, {"ts", NowTicks()}};
    MarkDirty();
    if (PlayerPrefs::GetInt(kReportReferrerKey) == 0) ReportMergeEvent(eReportDataType::Referrer);
    if (PlayerPrefs::GetInt(kAnalysisReportReferrerKey) == 0) ReportAnalysisMergeEvent(eReportDataType::Referrer);
  });
}

// Counts days of use, at most one per start. The first start stores the date and reports day 1.
// With a stored time of 10:00, a start 23 hours later reports nothing and one 25 hours later
// reports day 2; a start after five days also adds just one.
void DataReportManager::CheckRetention() {
  auto now = ReportHelper::Now();
  std::string stored = PlayerPrefs::GetString(kRetentionDateKey);
  int days = PlayerPrefs::GetInt(kRetentionDayCountKey, 1);
  if (stored.empty()) {
    PlayerPrefs::SetString(kRetentionDateKey, ReportHelper::FormatUtc(now));
    PlayerPrefs::Save();
  } else {
    auto then = ReportHelper::ParseUtc(stored);
    // A stored date that cannot be parsed also ends the check here.
    if (!then || now - *then < std::chrono::hours(24)) return;
    days += 1;
    PlayerPrefs::SetInt(kRetentionDayCountKey, days);
  }
  // Retention travels as an ad record of type init whose num is the day count.
  FillAdsEventData(eAdsReportType::init, eReportDataType::Retention, days, "");
  ReportMergeEvent(eReportDataType::Retention);
  if (EventManager::Exists()) EventManager::Instance()->SendEvent(kReportRetentionEvent, {{"days", days}});
}

// Without immediately, the record waits in the queue for the next merged send, at the latest about
// one interval away if no request blocks it.
void DataReportManager::ReportEvent(const std::string& eventId, const json& content, const std::string& extraData,
                                    bool immediately) {
  FillEventData(eventId, content, extraData);
  if (immediately) ReportMergeEvent(eReportDataType::Event);
}

void DataReportManager::ReportAds(eAdsReportType reportType, int num, const std::string& extraData, bool immediately) {
  FillAdsEventData(reportType, eReportDataType::Event, num, extraData);
  if (immediately) ReportMergeEvent(eReportDataType::Event);
}

// Appends rather than replaces, so repeated events are all kept, in the order they happened.
void DataReportManager::FillEventData(const std::string& eventId, const json& content, const std::string& extraData) {
  saveDataMap.lists[eReportDataType::Event].push_back(
      json{{"data", {{"Key", eventId}, {"Val", content}, {"Extend", extraData}}}, {"ts", NowTicks()}});
  MarkDirty();
}

// The type's name is written twice, as "Key" and as "act" inside "Val". The event type selects the
// list, so retention records stay apart from ordinary events.
void DataReportManager::FillAdsEventData(eAdsReportType adsReportType, eReportDataType eventType, int num,
                                         const std::string& extraData) {
  std::string name = AdsReportTypeName(adsReportType);
  saveDataMap.lists[eventType].push_back(
      json{{"data", {{"Key", name}, {"Val", {{"act", name}, {"num", num}}}, {"Extend", extraData}}},
           {"ts", NowTicks()}});
  MarkDirty();
}

// A missing type or num counts as 0. The range is checked before the cast, so an integer outside 0
// to 5 never becomes an enum value.
void DataReportManager::OnReportAds(const EventData& data) {
  int type = 0, num = 0;
  AnyToInt(data, "type", type);
  AnyToInt(data, "num", num);
  if (type < 0 || type > 5) return;
  ReportAds(static_cast<eAdsReportType>(type), num, FieldText(data, "extra"), true);
}

// "val" may be any JSON value, while "key" and "extend" are turned into text. A missing field
// becomes "".
void DataReportManager::OnReportCommon(const EventData& data) {
  auto it = data.find("val");
  json val = it == data.end() ? json("") : AnyToJson(it->second);
  ReportEvent(FieldText(data, "key"), val, FieldText(data, "extend"), true);
}

// The type picks the request slot and the log name, not the content: all pending records that
// qualify go out together. Nothing is removed from saveDataMap here; that waits for the success
// callback.
void DataReportManager::ReportMergeEvent(eReportDataType type) {
  if (saveDataMap.Empty() || !DataServerManager::Exists()) return;
  DataServerManager* server = DataServerManager::Instance();
  // Its slot still busy, the request would be dropped; without the traffic log there is nothing to
  // do, and the kept copy stays as the last request left it.
  if (!isPrintLogEnable && !server->isTestMode && server->IsReporting(type)) return;
  // How many times running requests already carry the record: a record is sent once until that
  // request answers (data restored from the save goes out with the first request of a run,
  // whatever its type).
  auto inFlight = [server](eReportDataType t, const json& record, bool inList) {
    int n = 0;
    for (const auto& [slot, package] : server->reportDataPackages) {
      const PendingData* sending = server->GetCurSendMap(slot);
      if (!sending) continue;
      if (!inList) {
        auto it = sending->single.find(t);
        n += it != sending->single.end() && it->second == record;
      } else if (auto it = sending->lists.find(t); it != sending->lists.end()) {
        n += static_cast<int>(std::count(it->second.begin(), it->second.end(), record));
      }
    }
    // For a single record this is the number of running requests with an equal value; for a list
    // record it counts equal entries across all of them.
    return n;
  };
  // Every merge type (0 to 6) whose own request is not running, less what running requests carry;
  // of equal records the first ones are left out.
  mergeSend_.AssignFiltered(saveDataMap, [&](eReportDataType t, const json& record, const std::vector<json>* list,
                                              size_t index) {
    // Records whose own slot is busy wait for a later merge.
    if (static_cast<int>(t) > 6 || server->IsReporting(t)) return false;
    int carried = inFlight(t, record, list != nullptr);
    if (carried == 0) return true;
    // A single record that is already on its way is never sent a second time.
    if (!list) return false;
    // Counts equal records before this one. With A, A, B pending and one A in flight, the first A
    // has 0 before it and is left out, the second has 1 and is sent, and B is not in flight at
    // all, so it is sent too.
    return std::count(list->begin(), list->begin() + static_cast<std::ptrdiff_t>(index), record) >= carried;
  });
  // Everything pending is already on its way, so an empty request is avoided.
  if (mergeSend_.Empty()) return;
  auto success = [this](eReportDataType t, const PendingData& sent, const std::string& r) {
    SendSuccessCallback(t, sent, r);
  };
  auto error = [this](eReportDataType t, const PendingData& sent, const std::string& e) {
    SendErrorCallback(t, sent, e);
  };
  // The log needs the finished text, so here the body is built on the calling thread and handed
  // over ready-made.
  if (isPrintLogEnable) {
    std::string body = BuildReportPackage(mergeSend_, ReportMegerMask);
    Log::Info(kReportLog + std::string("reportDataType:") + ReportTypeName(type) + " data:" + body);
    server->Report(type, mergeSend_, body, requestTimeout, success, error, true);
    return;
  }
  // The text is made on the sending thread, from the request's own copy and this moment's time.
  auto now = ReportHelper::Now();
  // Covers a report made before Start has taken the snapshot.
  if (!device_) device_ = std::make_shared<const DeviceFields>(ReadDeviceFields());
  server->Report(
      type, mergeSend_,
      [device = device_, now](const PendingData& sent, std::string& body) {
        WritePackage(sent, ReportMegerMask, now, *device, body);
      },
      requestTimeout, success, error, true);
}

// Sends just the analysis user agent, whatever type is asked for. The body is the bare user agent
// text, not a JSON package.
void DataReportManager::ReportAnalysisMergeEvent(eReportDataType) {
  auto it = saveDataMap.single.find(eReportDataType::AnalysisUserAgent);
  if (it == saveDataMap.single.end() || !DataServerManager::Exists()) return;
  DataServerManager* server = DataServerManager::Instance();
  // One request at a time, so the record is not sent twice while an answer is outstanding.
  if (server->IsReporting(eReportDataType::AnalysisUserAgent)) return;
  // Copies only that single record, so a success removes nothing else from the pending data.
  analysisSend_.AssignFiltered(saveDataMap, [](eReportDataType t, const json&, const std::vector<json>* list, size_t) {
    return t == eReportDataType::AnalysisUserAgent && !list;
  });
  auto success = [this](eReportDataType t, const PendingData& sent, const std::string& r) {
    SendSuccessCallback(t, sent, r);
  };
  auto error = [this](eReportDataType t, const PendingData& sent, const std::string& e) {
    SendErrorCallback(t, sent, e);
  };
  if (isPrintLogEnable) {
    std::string body = it->second["data"].value("ua", std::string());
    Log::Info(kReportLog + std::string("reportDataType:AnalysisUserAgent data:") + body);
    server->Report(eReportDataType::AnalysisUserAgent, analysisSend_, body, requestTimeout, success, error, true);
    return;
  }
  // The body is read from the request's own copy, not from saveDataMap. The filter above
  // guarantees that the record is there, so at does not throw.
  server->Report(
      eReportDataType::AnalysisUserAgent, analysisSend_,
      [](const PendingData& sent, std::string& body) {
        body = sent.single.at(eReportDataType::AnalysisUserAgent).at("data").value("ua", std::string());
      },
      requestTimeout, success, error, true);
}

// The values are matched to the struct by position, so their order must follow the fields of
// DeviceFields.
DataReportManager::DeviceFields DataReportManager::ReadDeviceFields() const {
  return {AppVersion(),
          engine::DeviceModel(),
          engine::OperatingSystemText(),
          isTestMode ? testIdentifier : engine::InstallDeviceId(),
          engine::RegionEnglishName(),
          engine::SystemLanguageName(),
          engine::TimeZoneDisplayName()};
}

namespace {

json DeviceRecordOf(const DataReportManager::DeviceFields& d, const std::string& timestamp) {
  return json{{"ver", d.version},
              {"bid", AppBundleId()},
              {"device", d.model},
              {"systemver", d.system},
              {"guid", d.guid},
              {"locale", d.region},
              {"language", d.language},
              {"zone", d.zone},
              {"timestamp", timestamp},
              {"chl", "GooglePlay"}};
}

}  // namespace

// Uses the snapshot once there is one and reads the device afresh before that.
json DataReportManager::DeviceRecord(const std::string& timestamp) const {
  return DeviceRecordOf(device_ ? *device_ : ReadDeviceFields(), timestamp);
}

// The variant for the calling thread: it stamps the package with the current time and returns the
// text.
std::string DataReportManager::BuildReportPackage(const PendingData& sendData, int mask) const {
  std::string out;
  WritePackage(sendData, mask, ReportHelper::Now(), device_ ? *device_ : ReadDeviceFields(), out);
  return out;
}

// Takes everything it needs as arguments and uses no member state, which lets a request build its
// body away from the manager. The order is user agent, referrer, retention, events, then version
// and device record. One user agent and two events thus give five entries. Empty data leaves the
// text empty.
void DataReportManager::WritePackage(const PendingData& sendData, int mask, std::chrono::system_clock::time_point now,
                                     const DeviceFields& device, std::string& text) {
  text.clear();
  if (sendData.Empty()) return;
  json out = json::array();
  // The Other bit lets every group through, whatever else the mask holds.
  auto has = [mask](int bit) { return (mask & bit) != 0 || (mask & ReportOtherMask) != 0; };
  auto single = [&](eReportDataType t, const char* name) {
    auto it = sendData.single.find(t);
    if (it != sendData.single.end()) out.push_back(PackedRecord(it->second, name));
  };
  // Retention records are also packed with the type "event"; they differ from the others in their
  // "Key" and "Val".
  auto list = [&](eReportDataType t) {
    auto it = sendData.lists.find(t);
    if (it == sendData.lists.end()) return;
    for (const auto& r : it->second) out.push_back(PackedRecord(r, "event"));
  };
  if (has(ReportUserAgentMask)) single(eReportDataType::UserAgent, "ua");
  if (has(ReportReferrerMask)) single(eReportDataType::Referrer, "referrer");
  if (has(ReportRetentionMask)) list(eReportDataType::Retention);
  if (has(ReportEventMask)) list(eReportDataType::Event);
  // One stamp for both closing entries, and also for the timestamp inside the device record.
  std::string ticks = ReportHelper::Ticks1601(now);
  json ver = json::object();
  ver["type"] = "ver";
  ver["ts"] = ticks;
  ver["data"] = device.version;
  out.push_back(ver);
  out.push_back(json{{"data", DeviceRecordOf(device, ticks)}, {"type", "bs"}, {"ts", ticks}});
  // Bytes that are not UTF-8 (a text from outside the game) go out as U+FFFD: a package that cannot be
  // made would keep its records pending and fail every later send with them.
  text = out.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Settles a delivered request: sets the sent flag of each type it carried, then removes exactly
// those types' sent records from the pending data. The request may hold more types than dataType
// names, so the work follows the sent copy.
void DataReportManager::SendSuccessCallback(eReportDataType dataType, const PendingData& sent,
                                            const std::string& response) {
  if (isPrintLogEnable) Log::Info(std::string("Send success dataType:") + ReportTypeName(dataType) + " data:" + response);
  // A success ends the outage, so the next failure is logged again.
  failureLogged_ = false;
  // The types sent, highest first; each is in one of the two maps at most.
  std::array<eReportDataType, 16> types{};
  size_t count = 0;
  for (const auto& [t, r] : sent.single)
    if (count < types.size()) types[count++] = t;
  for (const auto& [t, l] : sent.lists)
    if (count < types.size()) types[count++] = t;
  std::sort(types.begin(), types.begin() + static_cast<std::ptrdiff_t>(count), [](auto a, auto b) { return a > b; });
  for (eReportDataType t : std::span(types.data(), count)) {
    switch (t) {
      case eReportDataType::UserAgent: PlayerPrefs::SetInt(kReportUaKey, 1); break;
      case eReportDataType::Referrer: PlayerPrefs::SetInt(kReportReferrerKey, 1); break;
      case eReportDataType::Retention:
        // The date moves on only after delivery, so the 24 hours of CheckRetention run from the
        // last report that arrived.
        PlayerPrefs::SetString(kRetentionDateKey, ReportHelper::FormatUtc(ReportHelper::Now()));
        break;
      case eReportDataType::AnalysisUserAgent: PlayerPrefs::SetInt(kAnalysisReportUaKey, 1); break;
      case eReportDataType::AnalysisReferrer: PlayerPrefs::SetInt(kAnalysisReportReferrerKey, 1); break;
      default: break;
    }
    // Events have no stored flag, so the frequent event reports skip this write.
    if (t != eReportDataType::Event) PlayerPrefs::Save();
    if (auto s = sent.single.find(t); s != sent.single.end()) {
      saveDataMap.single.erase(t);
    } else if (auto l = sent.lists.find(t); l != sent.lists.end()) {
      auto pending = saveDataMap.lists.find(t);
      // Nothing of this type is pending any more, so there is nothing to remove.
      if (pending == saveDataMap.lists.end()) continue;
      // Removes one pending record for each one sent. With A, A, C pending and one A sent, A and C
      // remain, so an equal record queued in the meantime is not lost.
      for (const auto& item : l->second) {
        auto at = std::find(pending->second.begin(), pending->second.end(), item);
        if (at != pending->second.end()) pending->second.erase(at);
      }
      if (pending->second.empty()) saveDataMap.lists.erase(pending);
    }
  }
  // The shorter queue must reach the save, or the next run would send these records again.
  MarkDirty();
}

// Changes no pending data, which is what makes the next tick retry. failureLogged_ stays set until
// a success, so an outage gives one warning however many retries fail.
void DataReportManager::SendErrorCallback(eReportDataType, const PendingData&, const std::string& error) {
  if (isPrintLogEnable) {
    Log::Info("Send error:" + error);
  } else if (!failureLogged_) {
    // The data stays pending; one line tells of the outage, the retries that follow stay quiet.
    Log::Warning(std::string(kReportLog) + "the report server cannot be reached (" + error + "), data kept for later");
  }
  failureLogged_ = true;
  // Named once: a retry with nobody listening builds no event.
  static const std::string failedEvent = kReportFailedEvent;
  // The handler check comes first, so that an outage with no subscriber does not build a payload
  // at each retry.
  if (EventManager::Exists() && EventManager::Instance()->HasHandlers(failedEvent))
    EventManager::Instance()->SendEvent(failedEvent, {{"source", error}});
}
