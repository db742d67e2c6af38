/*
 * Runs two loopback HTTP servers, each on its own thread, that turn posted reports into database
 * rows. Start opens the database, installs the same handler on both servers, binds them and only
 * then starts listening. The handler applies the chosen fault, turns the body into records and
 * inserts them before it replies. Handlers run on server threads while the owner may change the
 * fault or read the count, which is why those fields are atomic.
 */
#include "tools/report_sink/report_sink.h"

#include <httplib.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>

#include "reporting/report/data_code_utils.h"

namespace report_sink {

namespace {

constexpr const char* kHost = "127.0.0.1";

// "/abc/e/wxyz" -> "e"
std::string MiddleSegment(const std::string& path) {
  // Empty segments are dropped, so doubled or trailing slashes do not count. A path without
  // exactly three segments gives an empty string.
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts.size() == 3 ? parts[1] : std::string();
}

}  // namespace

ReportSink::ReportSink(SinkOptions options) : options_(std::move(options)) {}

// The threads must be joined before the members go: destroying a joinable std::thread ends the
// program.
ReportSink::~ReportSink() { Stop(); }

// On false, `out` may already hold the items before the bad one, so callers should discard it.
bool ReportSink::DecodeBody(const std::string& body, bool framed, std::vector<engine::ReceivedRecord>& out) {
  std::string payload = body;
  if (framed) {
    auto decoded = DataCodeUtils::Decode(body);
    if (!decoded) return false;
    payload = *decoded;
  }
  // With exceptions off, text that is not JSON gives a discarded value, neither array nor object,
  // and falls through to the text record below.
  nlohmann::json j = nlohmann::json::parse(payload, nullptr, false);
  if (!j.is_array()) {
    // The analysis request carries the user agent as bare text.
    if (payload.empty() || j.is_object()) return false;
    engine::ReceivedRecord r;
    r.type = "text";
    r.data = nlohmann::json(payload).dump();
    out.push_back(std::move(r));
    return true;
  }
  for (const auto& item : j) {
    if (!item.is_object()) return false;
    engine::ReceivedRecord r;
    r.type = item.value("type", std::string());
    r.ts = item.value("ts", std::string());
    // The data is kept as JSON text whatever its type: an object stays {"a":1}, a missing field
    // becomes null.
    r.data = item.contains("data") ? item["data"].dump() : "null";
    out.push_back(std::move(r));
  }
  return true;
}

void ReportSink::Route(httplib::Server& server, int& port) {
  server.Post(".*", [this, &port](const httplib::Request& req, httplib::Response& res) {
    // Answers before the body is looked at, so nothing is stored or counted. A slow reply only
    // waits, then goes on as usual.
    if (fault_ == SinkFault::ServerError) {
      res.status = 500;
      res.set_content("{\"code\":500}", "application/json");
      return;
    }
    if (fault_ == SinkFault::SlowReply) std::this_thread::sleep_for(std::chrono::milliseconds(slowMs_.load()));
    std::vector<engine::ReceivedRecord> records;
    // Tells the servers apart by the address of the port member, so Route must be given the
    // members themselves. The reference also lets the handler see the port that Start fills in
    // after routing.
    if (&port == &dataPort_) {
      engine::ReceivedRecord r;
      r.type = req.path.find("/report/ua") == 0 ? "analysis_ua" : "analysis";
      r.data = nlohmann::json(req.body).dump();
      records.push_back(std::move(r));
    } else {
      std::string segment = MiddleSegment(req.path);
      bool framed = false;
      for (const auto& s : options_.framedSegments) framed = framed || s == segment;
      if (!DecodeBody(req.body, framed, records)) {
        res.status = 400;
        res.set_content("{\"code\":400}", "application/json");
        return;
      }
    }
    for (auto& r : records) {
      r.port = port;
      r.path = req.path;
      db_->Insert(r);
    }
    // Counts requests, not records: an array of three adds one, and so does an empty array.
    ++accepted_;
    res.set_content("{\"code\":0}", "application/json");
  });
}

// Needs a Stop before it is called again, since assigning to a running std::thread ends the
// program.
bool ReportSink::Start() {
  db_ = std::make_unique<engine::RecordDatabase>(options_.dbPath);
  if (!db_->IsOpen()) return false;
  logServer_ = std::make_unique<httplib::Server>();
  dataServer_ = std::make_unique<httplib::Server>();
  Route(*logServer_, logPort_);
  Route(*dataServer_, dataPort_);
  // Returns the port really bound, or -1 on failure, for both ways of binding.
  auto bind = [](httplib::Server& s, int wanted) {
    if (wanted == 0) return s.bind_to_any_port(kHost);
    return s.bind_to_port(kHost, wanted) ? wanted : -1;
  };
  logPort_ = bind(*logServer_, options_.logPort);
  dataPort_ = bind(*dataServer_, options_.dataPort);
  // Stop also releases the server that did bind when the other failed.
  if (logPort_ <= 0 || dataPort_ <= 0) {
    Stop();
    return false;
  }
  logThread_ = std::thread([this] { logServer_->listen_after_bind(); });
  dataThread_ = std::thread([this] { dataServer_->listen_after_bind(); });
  return true;
}

// The order matters: stop makes listen_after_bind return, the join waits for that, and only then
// can the servers the threads use be destroyed. Null and joinable checks allow repeated calls. The
// database stays open for reading.
void ReportSink::Stop() {
  if (logServer_) logServer_->stop();
  if (dataServer_) dataServer_->stop();
  if (logThread_.joinable()) logThread_.join();
  if (dataThread_.joinable()) dataThread_.join();
  logServer_.reset();
  dataServer_.reset();
}

std::string FormatRecords(const std::vector<engine::ReceivedRecord>& records) {
  std::ostringstream out;
  for (const auto& r : records) out << r.id << ' ' << r.port << ' ' << r.type << ' ' << r.ts << ' ' << r.data << '\n';
  return out.str();
}

}  // namespace report_sink
