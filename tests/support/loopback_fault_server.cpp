/*
 * Accepts loopback connections one at a time on a worker thread and gives each the same kind of
 * failure. The constructor listens before it starts the thread, so the port is usable at once.
 * While both threads run, the members that change are the atomics stop_ and connections_.
 */
#include "tests/support/loopback_fault_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace testing_support {

namespace {

int BindLoopback(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname then reads back.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(fd);
    return -1;
  }
  port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

LoopbackFaultServer::LoopbackFaultServer(ServerMisbehaviour mode) : mode_(mode) {
  listenFd_ = BindLoopback(port_);
  if (listenFd_ < 0 || listen(listenFd_, 16) != 0) {
    port_ = 0;
    return;
  }
  thread_ = std::thread([this] { Run(); });
}

LoopbackFaultServer::~LoopbackFaultServer() {
  stop_ = true;
  // The thread polls listenFd_, so it must end before the socket is closed.
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) close(listenFd_);
}

void LoopbackFaultServer::Run() {
  std::vector<int> held;
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The short poll only bounds how long the destructor waits for this thread.
    if (poll(&p, 1, 20) <= 0) continue;
    int fd = accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    ++connections_;
    char buf[4096];
    pollfd r{fd, POLLIN, 0};
    // Closing a socket with unread input can reset the connection and lose the reply, so the
    // request is read first, for at most a second.
    if (poll(&r, 1, 1000) > 0) (void)read(fd, buf, sizeof buf);
    switch (mode_) {
      // Kept open until the server stops, so the client sees silence and not a close.
      case ServerMisbehaviour::Silent: held.push_back(fd); break;
      case ServerMisbehaviour::DropConnection: close(fd); break;
      case ServerMisbehaviour::MalformedReply: {
        const char reply[] = "NOT-HTTP garbage \x01\x02\r\n\r\n";
        (void)write(fd, reply, sizeof reply - 1);
        close(fd);
        break;
      }
    }
  }
  for (int fd : held) close(fd);
}

int ClosedLoopbackPort() {
  int port = 0;
  int fd = BindLoopback(port);
  if (fd < 0) return 0;
  close(fd);
  return port;
}

}  // namespace testing_support
