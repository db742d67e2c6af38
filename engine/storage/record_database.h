#pragma once
// An append-only SQLite table of received report records (the report sink's store). Every insert
// is committed before it answers; it is safe to use from several threads.

#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace engine {

struct ReceivedRecord {
  int64_t id = 0;
  // Where it came in: the listening port and the request path.
  int port = 0;
  std::string path;
  // The record's "type" ("ua", "event", "ver", "bs", "analysis_ua" ...), "ts" and its "data" as JSON.
  std::string type;
  std::string ts;
  std::string data;
};

class RecordDatabase {
 public:
  explicit RecordDatabase(const std::string& path);
  ~RecordDatabase();
  RecordDatabase(const RecordDatabase&) = delete;
  RecordDatabase& operator=(const RecordDatabase&) = delete;

  bool IsOpen() const { return db_ != nullptr; }
  bool Insert(const ReceivedRecord& record);
  // In the order they came.
  std::vector<ReceivedRecord> All();

 private:
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace engine
