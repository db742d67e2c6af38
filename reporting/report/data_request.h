#pragma once
// One report request: the body POSTed to the URL, its outcome handed to the callbacks once the
// transfer is done. The owner polls it each frame.

#include <functional>
#include <memory>
#include <string>

#include "engine/net/http_client.h"
#include "reporting/report/pending_data.h"

class DataRequest {
 public:
  static constexpr const char* ContentType = "application/json";

  std::function<void(eReportDataType, const PendingData&, const std::string& response)> sendSuccessCallback;
  std::function<void(eReportDataType, const PendingData&, const std::string& error)> sendErrorCallback;
  std::function<void(eReportDataType)> sendCompletedCallback;
  PendingData sendDataMap;
  eReportDataType reportDataType = eReportDataType::Other;

  void Start(engine::net::HttpClient& client, const std::string& url, const std::string& body, double timeout);
  // Calls the callbacks once the transfer is done; answers whether it is.
  bool Poll();
  bool Finished() const { return finished_; }

 private:
  std::shared_ptr<engine::net::HttpTransfer> transfer_;
  bool finished_ = false;
};
