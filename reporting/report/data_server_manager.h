#pragma once
// Where the reports go: the server lists and ports, one request slot per report type, and the test
// simulator that answers without a network. Requests run on the HTTP client, polled every frame.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/singleton_component.h"
#include "engine/net/http_client.h"
#include "reporting/report/data_request.h"
#include "reporting/report/report_settings.h"

class DataServerManager : public engine::SingletonComponent<DataServerManager> {
 public:
  enum class eDataSimulatorMode { Success = 0, Error = 1 };
  using SuccessCallback = std::function<void(eReportDataType, const PendingData&, const std::string&)>;
  using ErrorCallback = std::function<void(eReportDataType, const PendingData&, const std::string&)>;

  std::vector<std::string> AndroidLocalServerUrls{"http://127.0.0.1"};
  std::vector<std::string> AndroidInternalServerUrls{"http://127.0.0.1"};
  std::vector<std::string> AndroidOfficialServerUrls{"http://127.0.0.1"};
  eServerType serverType = eServerType::Local;
  std::vector<std::string> curServerUrls;
  int serverUrlIndex = 0;
  std::string LogServerPort = ":8089";
  std::string DataServerPort = ":8090";
  std::vector<std::string> AndroidServerPath{"a", "b", "c", "d"};
  std::vector<std::string> EncryptAndroidServerPath{"e", "f", "g", "h"};
  bool isAndroidEncrypt = true;
  bool isTestMode = false;
  eDataSimulatorMode dataSimulatorMode = eDataSimulatorMode::Success;

  struct DataRequestPackage {
    std::shared_ptr<DataRequest> dataRequest;
  };
  std::map<eReportDataType, DataRequestPackage> reportDataPackages;

  // Takes the deployment's lists, ports, paths and modes, and picks the server list again.
  void ApplySettings(const ReportSettings& settings);
  void Report(eReportDataType type, const PendingData& dataMap, const std::string& packageData, double timeout,
              SuccessCallback sendSuccessCallback, ErrorCallback sendErrorCallback, bool isLogMode);
  bool IsReporting(eReportDataType type) const;
  // The data of the running request of that slot, or null.
  const PendingData* GetCurSendMap(eReportDataType type) const;
  std::string GetReportUrl(eReportDataType type, bool isLogMode);

  // Requests still running (tests wait for them).
  int RunningRequests() const { return static_cast<int>(reportDataPackages.size()); }

  void Update() override;
  void OnDestroy() override;

 protected:
  void OnSingletonAwake() override { ChooseServerList(); }

 private:
  void ChooseServerList();
  // Polls the transfers and finishes the requests that are done.
  void PollRequests();
  engine::net::HttpClient http_;
};
