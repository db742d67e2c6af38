#include "reporting/report/data_request.h"

void DataRequest::Start(engine::net::HttpClient& client, const std::string& url, const std::string& body,
                        double timeout) {
  engine::net::HttpRequest r;
  r.url = url;
  r.method = "POST";
  r.body = body;
  r.contentType = ContentType;
  r.timeoutSeconds = timeout;
  transfer_ = client.Start(std::move(r));
}

bool DataRequest::Poll() {
  if (finished_) return true;
  if (!transfer_ || !transfer_->IsDone()) return false;
  finished_ = true;
  const auto& result = transfer_->Result();
  if (result.success) {
    if (sendSuccessCallback) sendSuccessCallback(reportDataType, sendDataMap, result.body);
  } else if (sendErrorCallback) {
    sendErrorCallback(reportDataType, sendDataMap, result.error);
  }
  sendDataMap = {};
  if (sendCompletedCallback) sendCompletedCallback(reportDataType);
  return true;
}
