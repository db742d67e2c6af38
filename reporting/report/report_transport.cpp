#include "reporting/report/report_transport.h"

#include <exception>

#include "reporting/report/data_code_utils.h"

namespace {
// Upper bound of one wait on the sockets; curl's own time-outs and Wake end it sooner.
constexpr int kWaitMs = 500;
}  // namespace

void ReportTransport::Attach(DataRequest* request) {
  if (request && count_ < requests_.size()) requests_[count_++] = request;
}

void ReportTransport::Send(DataRequest& request) {
  stopping_.store(false, std::memory_order_relaxed);
  request.state_.store(DataRequest::kQueued, std::memory_order_release);
  worker_.Submit([this] { Pump(); });
  http_.Wake();
}

void ReportTransport::Stop() {
  stopping_.store(true, std::memory_order_release);
  http_.Wake();
  worker_.Wait();
  for (size_t i = 0; i < count_; ++i) requests_[i]->state_.store(DataRequest::kIdle, std::memory_order_release);
}

void ReportTransport::Finish(DataRequest& request, bool success, const std::string& answer) {
  request.success_ = success;
  request.answer_ = answer;
  // After the copy: the answer may live in the transfer.
  request.transfer_.reset();
  request.state_.store(DataRequest::kDone, std::memory_order_release);
}

void ReportTransport::StartSending(DataRequest& request) {
  try {
    if (request.bodyMaker) request.bodyMaker(request.sendDataMap, request.body);
    engine::net::HttpRequest r;
    r.url = request.url;
    r.method = "POST";
    r.body = request.encode ? DataCodeUtils::Encode(request.body) : request.body;
    r.contentType = DataRequest::ContentType;
    r.timeoutSeconds = request.timeout;
    request.transfer_ = http_.Start(std::move(r));
  } catch (const std::exception& e) {
    // A body that cannot be made (text that is not UTF-8) fails its request instead of holding the slot.
    Finish(request, false, e.what());
  }
}

// The worker's loop: starts what was handed over, drives the transfers and hands back the finished
// ones, until nothing is sending.
void ReportTransport::Pump() {
  for (;;) {
    const bool stopping = stopping_.load(std::memory_order_acquire);
    int sending = 0;
    for (size_t i = 0; i < count_; ++i) {
      DataRequest& r = *requests_[i];
      int state = r.state_.load(std::memory_order_acquire);
      if (state == DataRequest::kQueued && !stopping) {
        r.state_.store(DataRequest::kSending, std::memory_order_relaxed);
        StartSending(r);
        state = r.state_.load(std::memory_order_relaxed);
      }
      if (state != DataRequest::kSending) continue;
      if (stopping) {
        http_.Cancel(r.transfer_);
        r.transfer_.reset();
        continue;
      }
      ++sending;
    }
    if (stopping || sending == 0) return;
    http_.Poll();
    for (size_t i = 0; i < count_; ++i) {
      DataRequest& r = *requests_[i];
      if (r.state_.load(std::memory_order_relaxed) != DataRequest::kSending || !r.transfer_ || !r.transfer_->IsDone())
        continue;
      const engine::net::HttpResult& result = r.transfer_->Result();
      Finish(r, result.success, result.success ? result.body : result.error);
      --sending;
    }
    if (sending > 0) http_.Wait(kWaitMs);
  }
}
