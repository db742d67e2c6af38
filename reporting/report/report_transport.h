#pragma once
// The report requests' network side, on one lasting worker thread (the save writer's queue): bodies
// are made and framed there and curl is driven there, waiting on the sockets, so the main thread
// neither builds a request nor polls a transfer. The main thread hands over kept request slots and
// finds them done at a frame boundary; handing one over allocates nothing.

#include <array>
#include <atomic>

#include "engine/net/http_client.h"
#include "reporting/report/data_request.h"
#include "startup/save/save_write_queue.h"

class ReportTransport {
 public:
  static constexpr size_t kMaxRequests = 16;

  ReportTransport() = default;
  // Cancels what is still sending.
  ~ReportTransport() { Stop(); }
  ReportTransport(const ReportTransport&) = delete;
  ReportTransport& operator=(const ReportTransport&) = delete;

  // The slots the worker serves; set up before the first Send, they must outlive the transport's
  // use (Stop).
  void Attach(DataRequest* request);
  // Main thread: the slot, filled, goes out.
  void Send(DataRequest& request);
  // Main thread: cancels every transfer, waits for the worker and frees every slot, done or not.
  void Stop();

 private:
  void Pump();
  void StartSending(DataRequest& request);
  static void Finish(DataRequest& request, bool success, const std::string& answer);

  std::array<DataRequest*, kMaxRequests> requests_{};
  size_t count_ = 0;
  std::atomic<bool> stopping_{false};
  // Before the queue, so that the worker is gone before the client.
  engine::net::HttpClient http_;
  SaveWriteQueue worker_;
};
