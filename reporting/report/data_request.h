#pragma once
// One report request slot: the data it carries, the body POSTed to the URL, its outcome handed to
// the callbacks once the transfer is done. A slot is kept from one request to the next, so its
// buffers are reused: the main thread fills it and hands it to the report transport, whose worker
// thread makes the body, sends it and hands the slot back with its outcome; the owner polls it on
// the main thread each frame. While a slot is out, the main thread only reads its data.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/inline_function.h"
#include "engine/net/http_client.h"
#include "reporting/report/pending_data.h"

class DataRequest {
 public:
  static constexpr const char* ContentType = "application/json";
  using Callback = std::function<void(eReportDataType, const PendingData&, const std::string& text)>;
  // Makes the body from the slot's data on the sending thread; it must not touch main-thread state.
  using BodyMaker = engine::InlineFunction<void(const PendingData&, std::string& body)>;

  Callback sendSuccessCallback;  // text: the answer
  Callback sendErrorCallback;    // text: the error
  PendingData sendDataMap;
  eReportDataType reportDataType = eReportDataType::Other;
  std::string url;
  // The body as it stands when bodyMaker is empty.
  std::string body;
  BodyMaker bodyMaker;
  // Framed by DataCodeUtils::Encode before sending.
  bool encode = false;
  double timeout = 5;

  // Handed over and not yet finished by Poll.
  bool Running() const { return state_.load(std::memory_order_acquire) != kIdle; }
  // Calls the callbacks once the transfer is done and frees the slot; answers whether it did.
  bool Poll();

 private:
  friend class ReportTransport;
  enum : int { kIdle, kQueued, kSending, kDone };
  std::atomic<int> state_{kIdle};
  // Written by the sending thread before the slot comes back.
  bool success_ = false;
  std::string answer_;
  // The sending thread's only.
  std::shared_ptr<engine::net::HttpTransfer> transfer_;
};
