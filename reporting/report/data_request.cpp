#include "reporting/report/data_request.h"

bool DataRequest::Poll() {
  if (state_.load(std::memory_order_acquire) != kDone) return false;
  // The slot stays taken while the callbacks run: a request they start for this type waits.
  if (success_) {
    if (sendSuccessCallback) sendSuccessCallback(reportDataType, sendDataMap, answer_);
  } else if (sendErrorCallback) {
    sendErrorCallback(reportDataType, sendDataMap, answer_);
  }
  state_.store(kIdle, std::memory_order_release);
  return true;
}
