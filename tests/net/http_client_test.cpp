/*
 * Runs an HTTP client against loopback servers that misbehave, a closed port and a file address,
 * and checks that the transfers end in failure instead of hanging. Start hands back a shared
 * transfer, repeated Poll calls on the test's own thread move it along, and Result is read once
 * IsDone turns true. The last test ends transfers early instead, by cancelling one and destroying
 * the client under the other.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/net/http_client.h"
#include "tests/support/loopback_fault_server.h"

using engine::net::HttpClient;
using engine::net::HttpRequest;
using engine::net::HttpResult;
using testing_support::LoopbackFaultServer;
using testing_support::ServerMisbehaviour;

namespace {

// Drives the multi handle until the transfer is done; the bound only stops a broken test.
HttpResult DriveUntilDone(HttpClient& client, const std::shared_ptr<engine::net::HttpTransfer>& t) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!t->IsDone() && std::chrono::steady_clock::now() < deadline) {
    client.Poll();
    std::this_thread::yield();
  }
  // If the ten seconds run out this returns whatever the transfer holds then, so a caller's check
  // on it fails instead of the test hanging.
  return t->Result();
}

HttpRequest Post(int port, double timeout = 2) {
  HttpRequest r;
  r.url = "http://127.0.0.1:" + std::to_string(port) + "/abc/e/defg";
  r.body = "[]";
  r.timeoutSeconds = timeout;
  return r;
}

}  // namespace

TEST(HttpClient, EveryBrokenServerEndsTheTransferWithAnErrorWithoutBlockingPoll) {
  struct Case {
    const char* name;
    ServerMisbehaviour mode;
    // The silent server has to be waited out in full, so its limit is short; the other two should
    // fail well before their 2 seconds.
    double timeout;
  };
  const Case cases[] = {
      {"silent server (time-out)", ServerMisbehaviour::Silent, 0.3},
      {"dropped connection", ServerMisbehaviour::DropConnection, 2},
      {"malformed reply", ServerMisbehaviour::MalformedReply, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackFaultServer server(c.mode);
    ASSERT_NE(server.Port(), 0);
    HttpClient client;
    auto t = client.Start(Post(server.Port(), c.timeout));
    // One poll returns at once even though the server has not answered.
    auto before = std::chrono::steady_clock::now();
    client.Poll();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100));
    HttpResult r = DriveUntilDone(client, t);
    EXPECT_TRUE(r.done);
    EXPECT_FALSE(r.success);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(client.Running(), 0);
  }
}

TEST(HttpClient, ClosedPortAndForeignSchemesFail) {
  HttpClient client;
  auto closed = client.Start(Post(testing_support::ClosedLoopbackPort()));
  HttpResult r = DriveUntilDone(client, closed);
  EXPECT_FALSE(r.success);
  EXPECT_FALSE(r.error.empty());

  // A configured address never reads local files.
  HttpRequest file;
  file.url = "file:///etc/passwd";
  file.method = "GET";
  auto t = client.Start(file);
  r = DriveUntilDone(client, t);
  EXPECT_FALSE(r.success);
  EXPECT_TRUE(r.body.empty());
}

TEST(HttpClient, CancelledAndDestroyedClientsLeaveNoTransferRunning) {
  LoopbackFaultServer server(ServerMisbehaviour::Silent);
  auto client = std::make_unique<HttpClient>();
  // Five seconds keeps both transfers pending through the test, so it is the cancel and the
  // destructor that end them, not a time-out.
  auto a = client->Start(Post(server.Port(), 5));
  auto b = client->Start(Post(server.Port(), 5));
  client->Poll();
  client->Cancel(a);
  EXPECT_TRUE(a->IsDone());
  EXPECT_EQ(a->Result().error, "cancelled");
  EXPECT_EQ(client->Running(), 1);
  client.reset();
  // The shared pointer keeps this transfer readable after its client is gone.
  EXPECT_TRUE(b->IsDone());
  EXPECT_FALSE(b->Result().success);
}
