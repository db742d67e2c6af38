#pragma once
// A TCP server on 127.0.0.1 (a free port) that misbehaves the way a broken data server does: it
// holds the connection without answering, drops it after reading the request, or answers bytes that
// are not HTTP. Runs on its own thread until destroyed.

#include <atomic>
#include <thread>

namespace testing_support {

enum class ServerMisbehaviour { Silent, DropConnection, MalformedReply };

class LoopbackFaultServer {
 public:
  explicit LoopbackFaultServer(ServerMisbehaviour mode);
  ~LoopbackFaultServer();
  LoopbackFaultServer(const LoopbackFaultServer&) = delete;
  LoopbackFaultServer& operator=(const LoopbackFaultServer&) = delete;

  // 0 when it could not listen.
  int Port() const { return port_; }
  int Connections() const { return connections_; }

 private:
  void Run();
  ServerMisbehaviour mode_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// A port on 127.0.0.1 that nothing listens on (bound, then closed).
int ClosedLoopbackPort();

}  // namespace testing_support
