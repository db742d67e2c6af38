/*
 * Runs every report through the same steps: Begin lets the simulator answer or finds a free slot
 * and writes its URL, Report sets the body, and Send copies the data and hands the slot to the
 * transport. Update then polls the slots, which calls the callbacks and frees them. Successive
 * requests of a type share one slot, so outside test mode a report made while it is busy is
 * dropped without a callback, and the caller has to report again.
 */
#include "reporting/report/data_server_manager.h"

#include <random>

#include "engine/platform/device_info.h"
#include "reporting/report/app_identity.h"
#include "reporting/report/report_helper.h"

namespace {

const std::string& PickOne(const std::vector<std::string>& list) {
  static thread_local std::mt19937 gen{std::random_device{}()};
  // The list must not be empty: size() - 1 would wrap round to the largest size_t.
  // ComposeReportUrl checks this before it calls.
  return list[std::uniform_int_distribution<size_t>(0, list.size() - 1)(gen)];
}

}  // namespace

void DataServerManager::OnSingletonAwake() {
  ChooseServerList();
  for (eReportDataType t : {eReportDataType::UserAgent, eReportDataType::Referrer, eReportDataType::Retention,
                            eReportDataType::Event, eReportDataType::Other, eReportDataType::AnalysisUserAgent,
                            eReportDataType::AnalysisReferrer}) {
    auto request = std::make_shared<DataRequest>();
    request->reportDataType = t;
    // The transport gets a plain pointer while the map owns the slot, so an attached slot must not
    // be replaced. A type left out of this list has no slot to send with.
    transport_.Attach(request.get());
    reportDataPackages[t].dataRequest = std::move(request);
  }
}

void DataServerManager::ApplySettings(const ReportSettings& s) {
  AndroidLocalServerUrls = s.localServerUrls;
  AndroidInternalServerUrls = s.internalServerUrls;
  AndroidOfficialServerUrls = s.officialServerUrls;
  serverType = s.serverType;
  LogServerPort = s.logServerPort;
  DataServerPort = s.dataServerPort;
  AndroidServerPath = s.serverPath;
  EncryptAndroidServerPath = s.encryptServerPath;
  isAndroidEncrypt = s.encrypt;
  isTestMode = s.testMode;
  dataSimulatorMode = s.simulatorMode == 1 ? eDataSimulatorMode::Error : eDataSimulatorMode::Success;
  // Has to come after the lists and the server type are set: curServerUrls is a copy and would
  // otherwise keep the old addresses.
  ChooseServerList();
}

void DataServerManager::ChooseServerList() {
  switch (serverType) {
    case eServerType::Local: curServerUrls = AndroidLocalServerUrls; break;
    case eServerType::Internal: curServerUrls = AndroidInternalServerUrls; break;
    default: curServerUrls = AndroidOfficialServerUrls; break;
  }
  serverUrlIndex = 0;
}

DataRequest* DataServerManager::FreeSlot(eReportDataType type) {
  auto it = reportDataPackages.find(type);
  if (it == reportDataPackages.end() || !it->second.dataRequest || it->second.dataRequest->Running()) return nullptr;
  return it->second.dataRequest.get();
}

void DataServerManager::Report(eReportDataType type, const PendingData& dataMap, const std::string& packageData,
                               double timeout, SuccessCallback sendSuccessCallback, ErrorCallback sendErrorCallback,
                               bool isLogMode) {
  if (DataRequest* request = Begin(type, dataMap, sendSuccessCallback, sendErrorCallback, isLogMode)) {
    request->body = packageData;
    // A kept slot may still hold the maker of its last request, which would be used in place of
    // this body.
    request->bodyMaker = nullptr;
    Send(*request, dataMap, timeout, std::move(sendSuccessCallback), std::move(sendErrorCallback));
  }
}

void DataServerManager::Report(eReportDataType type, const PendingData& dataMap, DataRequest::BodyMaker makeBody,
                               double timeout, SuccessCallback sendSuccessCallback, ErrorCallback sendErrorCallback,
                               bool isLogMode) {
  if (DataRequest* request = Begin(type, dataMap, sendSuccessCallback, sendErrorCallback, isLogMode)) {
    request->bodyMaker = std::move(makeBody);
    Send(*request, dataMap, timeout, std::move(sendSuccessCallback), std::move(sendErrorCallback));
  }
}

DataRequest* DataServerManager::Begin(eReportDataType type, const PendingData& dataMap,
                                      const SuccessCallback& sendSuccessCallback,
                                      const ErrorCallback& sendErrorCallback, bool isLogMode) {
  if (isTestMode) {
    if (dataSimulatorMode == eDataSimulatorMode::Success) {
      // Runs before the caller's Report returns, with empty text and the caller's own map; no slot
      // is taken.
      if (sendSuccessCallback) sendSuccessCallback(type, dataMap, "");
    } else if (sendErrorCallback) {
      sendErrorCallback(type, dataMap, "");
    }
    return nullptr;
  }
  DataRequest* request = FreeSlot(type);
  if (!request) return nullptr;
  if (!ComposeReportUrl(type, isLogMode, request->url)) {
    if (sendErrorCallback) sendErrorCallback(type, dataMap, "url error!");
    return nullptr;
  }
  return request;
}

void DataServerManager::Send(DataRequest& request, const PendingData& dataMap, double timeout,
                             SuccessCallback success, ErrorCallback error) {
  request.sendDataMap.AssignFrom(dataMap);
  request.sendSuccessCallback = std::move(success);
  request.sendErrorCallback = std::move(error);
  request.encode = isAndroidEncrypt;
  request.timeout = timeout;
  // Must stay last: from here the worker may read the slot, so every field has to be in place.
  transport_.Send(request);
}

bool DataServerManager::IsReporting(eReportDataType type) const {
  auto it = reportDataPackages.find(type);
  return it != reportDataPackages.end() && it->second.dataRequest && it->second.dataRequest->Running();
}

int DataServerManager::RunningRequests() const {
  int n = 0;
  for (const auto& [type, package] : reportDataPackages) n += package.dataRequest && package.dataRequest->Running();
  return n;
}

const PendingData* DataServerManager::GetCurSendMap(eReportDataType type) const {
  if (!IsReporting(type)) return nullptr;
  // Points into the kept slot, whose data the next request of this type overwrites, so don't hold
  // it for longer.
  return &reportDataPackages.at(type).dataRequest->sendDataMap;
}

// Asking for a URL also moves the server rotation on, just as a request does.
std::string DataServerManager::GetReportUrl(eReportDataType type, bool isLogMode) {
  std::string url;
  ComposeReportUrl(type, isLogMode, url);
  return url;
}

bool DataServerManager::ComposeReportUrl(eReportDataType type, bool isLogMode, std::string& out) {
  out.clear();
  if (curServerUrls.empty()) return false;
  // Moves on before reading: with three servers and the index reset to 0, the calls use 1, 2, 0,
  // 1; with one server it stays at 0.
  serverUrlIndex = (serverUrlIndex + 1) % static_cast<int>(curServerUrls.size());
  const std::string& base = curServerUrls[static_cast<size_t>(serverUrlIndex)];
  if (isLogMode) {
    // The path list follows the same flag that Send copies into encode, so the path and the
    // framing of a request agree.
    const auto& paths = isAndroidEncrypt ? EncryptAndroidServerPath : AndroidServerPath;
    out += base;
    out += LogServerPort;
    out += '/';
    ReportHelper::AppendRandomString(out, 3, 9);
    out += '/';
    if (paths.empty())
      out += 'm';
    else
      out += PickOne(paths);
    out += '/';
    ReportHelper::AppendRandomString(out, 4, 8);
    return true;
  }
  // Outside log mode only these two types have a path; any other returns false with out still
  // empty, which Begin reports as the url error.
  const char* path = nullptr;
  if (type == eReportDataType::AnalysisUserAgent)
    path = "report/ua";
  else if (type == eReportDataType::AnalysisReferrer)
    path = "client/adjuser";
  else
    return false;
  static const std::string bundleId = AppBundleId();
  if (deviceId_.empty()) deviceId_ = engine::InstallDeviceId();
  out += base;
  out += DataServerPort;
  out += '/';
  out += path;
  out += "?guid=";
  out += deviceId_;
  out += "&bid=";
  out += bundleId;
  return true;
}

void DataServerManager::Update() {
  // A callback may start a request for another type: the slots stay where they are.
  for (auto& [type, package] : reportDataPackages)
    if (package.dataRequest) package.dataRequest->Poll();
}

void DataServerManager::OnDestroy() {
  SingletonComponent::OnDestroy();
  // The slots are still alive here, which matters because the transport was given plain pointers
  // to them.
  transport_.Stop();
}
