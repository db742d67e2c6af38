#pragma once
// The publisher's data server as a small loopback program: it takes the game's report requests on
// the merge port and the data port, decodes the scrambled frames and keeps every record in SQLite.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/record_database.h"

namespace httplib {
class Server;
}

namespace report_sink {

struct SinkOptions {
  std::string dbPath = "report_sink.sqlite";
  // 0 takes a free port.
  int logPort = 8089;
  int dataPort = 8090;
  // Path segments that mark a framed body (the game's encrypt paths).
  std::vector<std::string> framedSegments{"e", "f", "g", "h"};
};

// What the sink answers instead of 200, to exercise the game's error paths.
enum class SinkFault { None, ServerError, SlowReply };

class ReportSink {
 public:
  explicit ReportSink(SinkOptions options);
  ~ReportSink();
  ReportSink(const ReportSink&) = delete;
  ReportSink& operator=(const ReportSink&) = delete;

  // Binds 127.0.0.1 only; false when a port is taken or the database cannot be opened.
  bool Start();
  void Stop();
  int LogPort() const { return logPort_; }
  int DataPort() const { return dataPort_; }

  void SetFault(SinkFault fault, int slowMs = 0) {
    fault_ = fault;
    slowMs_ = slowMs;
  }
  // Requests answered with 200 so far.
  int Accepted() const { return accepted_; }
  engine::RecordDatabase& Database() { return *db_; }

  // The records of a request body (a JSON array, framed or not; other text is one "text" record);
  // false when a frame does not decode or the body is empty.
  static bool DecodeBody(const std::string& body, bool framed, std::vector<engine::ReceivedRecord>& out);

 private:
  void Route(httplib::Server& server, int& port);

  SinkOptions options_;
  std::unique_ptr<engine::RecordDatabase> db_;
  std::unique_ptr<httplib::Server> logServer_, dataServer_;
  std::thread logThread_, dataThread_;
  int logPort_ = 0, dataPort_ = 0;
  std::atomic<SinkFault> fault_{SinkFault::None};
  std::atomic<int> slowMs_{0};
  std::atomic<int> accepted_{0};
};

// One line per record: "<id> <port> <type> <ts> <data>".
std::string FormatRecords(const std::vector<engine::ReceivedRecord>& records);

}  // namespace report_sink
