#include "reporting/report/data_server_manager.h"

#include <random>

#include "engine/platform/device_info.h"
#include "reporting/report/app_identity.h"
#include "reporting/report/data_code_utils.h"
#include "reporting/report/report_helper.h"

namespace {

const std::string& PickOne(const std::vector<std::string>& list) {
  static thread_local std::mt19937 gen{std::random_device{}()};
  return list[std::uniform_int_distribution<size_t>(0, list.size() - 1)(gen)];
}

}  // namespace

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

void DataServerManager::Report(eReportDataType type, const PendingData& dataMap, const std::string& packageData,
                               double timeout, SuccessCallback sendSuccessCallback, ErrorCallback sendErrorCallback,
                               bool isLogMode) {
  if (isTestMode) {
    if (dataSimulatorMode == eDataSimulatorMode::Success) {
      if (sendSuccessCallback) sendSuccessCallback(type, dataMap, "");
    } else if (sendErrorCallback) {
      sendErrorCallback(type, dataMap, "");
    }
    return;
  }
  if (IsReporting(type)) return;
  std::string url = GetReportUrl(type, isLogMode);
  if (url.empty()) {
    if (sendErrorCallback) sendErrorCallback(type, dataMap, "url error!");
    return;
  }
  auto request = std::make_shared<DataRequest>();
  request->reportDataType = type;
  request->sendDataMap = dataMap;
  request->sendSuccessCallback = std::move(sendSuccessCallback);
  request->sendErrorCallback = std::move(sendErrorCallback);
  // Frees the slot only while it still holds this request.
  request->sendCompletedCallback = [this, weak = std::weak_ptr<DataRequest>(request)](eReportDataType t) {
    auto it = reportDataPackages.find(t);
    if (it != reportDataPackages.end() && it->second.dataRequest == weak.lock()) reportDataPackages.erase(it);
  };
  request->Start(http_, url, isAndroidEncrypt ? DataCodeUtils::Encode(packageData) : packageData, timeout);
  reportDataPackages[type].dataRequest = request;
}

bool DataServerManager::IsReporting(eReportDataType type) const { return reportDataPackages.count(type) > 0; }

const PendingData* DataServerManager::GetCurSendMap(eReportDataType type) const {
  auto it = reportDataPackages.find(type);
  if (it == reportDataPackages.end() || !it->second.dataRequest) return nullptr;
  return &it->second.dataRequest->sendDataMap;
}

std::string DataServerManager::GetReportUrl(eReportDataType type, bool isLogMode) {
  if (curServerUrls.empty()) return {};
  serverUrlIndex = (serverUrlIndex + 1) % static_cast<int>(curServerUrls.size());
  const std::string& base = curServerUrls[static_cast<size_t>(serverUrlIndex)];
  if (isLogMode) {
    const auto& paths = isAndroidEncrypt ? EncryptAndroidServerPath : AndroidServerPath;
    std::string segment = paths.empty() ? std::string("m") : PickOne(paths);
    return base + LogServerPort + "/" + ReportHelper::GenerateRandomString(3, 9) + "/" + segment + "/" +
           ReportHelper::GenerateRandomString(4, 8);
  }
  std::string path;
  if (type == eReportDataType::AnalysisUserAgent)
    path = "report/ua";
  else if (type == eReportDataType::AnalysisReferrer)
    path = "client/adjuser";
  else
    return {};
  return base + DataServerPort + "/" + path + "?guid=" + engine::InstallDeviceId() + "&bid=" + AppBundleId();
}

void DataServerManager::Update() { PollRequests(); }

void DataServerManager::PollRequests() {
  if (reportDataPackages.empty()) return;
  http_.Poll();
  // The callbacks free slots and may start new requests, so collect the finished ones first.
  std::vector<std::shared_ptr<DataRequest>> requests;
  for (auto& [type, package] : reportDataPackages) requests.push_back(package.dataRequest);
  for (auto& r : requests)
    if (r) r->Poll();
}

void DataServerManager::OnDestroy() {
  SingletonComponent::OnDestroy();
  reportDataPackages.clear();
}
