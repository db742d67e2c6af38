#pragma once
// Where the reports go: the server lists and ports, one request slot per report type, and the test
// simulator that answers without a network. Requests are made and sent by the report transport's
// worker thread; their outcomes are taken up here every frame.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/singleton_component.h"
#include "reporting/report/data_request.h"
#include "reporting/report/report_settings.h"
#include "reporting/report/report_transport.h"

class DataServerManager : public engine::SingletonComponent<DataServerManager> {
 public:
  enum class eDataSimulatorMode { Success = 0, Error = 1 };
  using SuccessCallback = DataRequest::Callback;
  using ErrorCallback = DataRequest::Callback;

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
  // One kept slot per report type, made when the manager wakes; a slot is busy while its request runs.
  std::map<eReportDataType, DataRequestPackage> reportDataPackages;

  // Takes the deployment's lists, ports, paths and modes, and picks the server list again.
  void ApplySettings(const ReportSettings& settings);
  void Report(eReportDataType type, const PendingData& dataMap, const std::string& packageData, double timeout,
              SuccessCallback sendSuccessCallback, ErrorCallback sendErrorCallback, bool isLogMode);
  // The same with the body made on the sending thread from the data sent.
  void Report(eReportDataType type, const PendingData& dataMap, DataRequest::BodyMaker makeBody, double timeout,
              SuccessCallback sendSuccessCallback, ErrorCallback sendErrorCallback, bool isLogMode);
  bool IsReporting(eReportDataType type) const;
  // The data of the running request of that slot, or null.
  const PendingData* GetCurSendMap(eReportDataType type) const;
  std::string GetReportUrl(eReportDataType type, bool isLogMode);

  // Requests still running (tests wait for them).
  int RunningRequests() const;

  void Update() override;
  void OnDestroy() override;

 protected:
  void OnSingletonAwake() override;

 private:
  void ChooseServerList();
  // Writes the URL into out, reusing its buffer; false when there is none.
  bool ComposeReportUrl(eReportDataType type, bool isLogMode, std::string& out);
  DataRequest* FreeSlot(eReportDataType type);
  // The free slot with its URL written, or null: the simulator has answered, the slot is busy, or
  // there is no URL (told to the error callback).
  DataRequest* Begin(eReportDataType type, const PendingData& dataMap, const SuccessCallback& success,
                     const ErrorCallback& error, bool isLogMode);
  void Send(DataRequest& request, const PendingData& dataMap, double timeout, SuccessCallback success,
            ErrorCallback error);
  // Read once on the main thread: the data server's query names the install.
  std::string deviceId_;
  ReportTransport transport_;
};
