#pragma once
// HTTP requests over libcurl's multi interface. Poll() moves every transfer as far as its sockets
// allow and returns; only Wait() blocks, for a thread of its own that drives the transfers. One
// thread uses a client (Wake aside). Time-outs are curl's own (wall clock), as a server that stops
// answering takes real time whatever the game's clock says.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::net {

struct HttpRequest {
  std::string url;
  // "POST" sends body; "GET" does not.
  std::string method = "POST";
  std::string body;
  std::string contentType = "application/json";
  // Whole transfer, connection included.
  double timeoutSeconds = 5;
};

struct HttpResult {
  bool done = false;
  // A 2xx answer arrived in full.
  bool success = false;
  long status = 0;
  std::string body;
  // Empty on success; curl's reason or "HTTP <status>" otherwise.
  std::string error;
};

class HttpClient;

// One request in flight; the client fills its result when it finishes.
class HttpTransfer {
 public:
  bool IsDone() const { return result_.done; }
  const HttpResult& Result() const { return result_; }

 private:
  friend class HttpClient;
  HttpRequest request_;
  HttpResult result_;
  void* easy_ = nullptr;
  void* headers_ = nullptr;
};

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a request; a request that cannot start comes back already done with its error.
  std::shared_ptr<HttpTransfer> Start(HttpRequest request);
  // Drives every transfer without waiting and finishes those that are done.
  void Poll();
  // Blocks until a transfer's socket is ready, curl's next time-out, Wake, or timeoutMs at most
  // (a worker thread that drives the transfers waits here instead of spinning).
  void Wait(int timeoutMs);
  // Ends a Wait early; any thread may call it.
  void Wake();
  // Stops a transfer; its result becomes an error "cancelled".
  void Cancel(const std::shared_ptr<HttpTransfer>& transfer);
  int Running() const { return static_cast<int>(active_.size()); }

 private:
  void Finish(HttpTransfer& t, int curlCode);
  void Release(HttpTransfer& t);

  void* multi_ = nullptr;
  std::vector<std::shared_ptr<HttpTransfer>> active_;
};

}  // namespace engine::net
