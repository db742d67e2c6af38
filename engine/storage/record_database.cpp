/*
 * Keeps received records in one SQLite table, adding rows with Insert() and reading them back with
 * All(). The constructor opens the file and creates the table; when either fails it leaves db_
 * null, and Insert() then answers false and All() an empty list. Both methods hold the mutex from
 * start to finish, so one thread at a time uses the connection through them.
 */
#include "engine/storage/record_database.h"

#include <sqlite3.h>

#include "engine/core/log.h"

namespace engine {

RecordDatabase::RecordDatabase(const std::string& path) {
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
    Log::Error("[Records]: cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
    // SQLite can hand back a handle even when opening fails, and it must be closed, after its
    // message has been read. Closing a null one does nothing.
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  // Wait up to 2000 ms for a lock held by another connection before failing as busy.
  sqlite3_busy_timeout(db_, 2000);
  const char* schema =
      "CREATE TABLE IF NOT EXISTS records (id INTEGER PRIMARY KEY AUTOINCREMENT, port INTEGER, path TEXT,"
      " type TEXT, ts TEXT, data TEXT)";
  if (sqlite3_exec(db_, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    Log::Error("[Records]: cannot prepare " + path + ": " + sqlite3_errmsg(db_));
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

RecordDatabase::~RecordDatabase() {
  if (db_) sqlite3_close(db_);
}

bool RecordDatabase::Insert(const ReceivedRecord& r) {
  std::lock_guard lock(mutex_);
  if (!db_) return false;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, "INSERT INTO records (port, path, type, ts, data) VALUES (?, ?, ?, ?, ?)", -1, &stmt,
                         nullptr) != SQLITE_OK)
    return false;
  // Parameters count from 1, the columns in All() from 0. The record's id is not bound, because
  // the table assigns it.
  sqlite3_bind_int(stmt, 1, r.port);
  sqlite3_bind_text(stmt, 2, r.path.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(stmt, 3, r.type.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(stmt, 4, r.ts.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(stmt, 5, r.data.c_str(), -1, SQLITE_TRANSIENT);
  bool ok = sqlite3_step(stmt) == SQLITE_DONE;
  sqlite3_finalize(stmt);
  return ok;
}

std::vector<ReceivedRecord> RecordDatabase::All() {
  std::lock_guard lock(mutex_);
  std::vector<ReceivedRecord> out;
  if (!db_) return out;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT id, port, path, type, ts, data FROM records ORDER BY id", -1, &stmt, nullptr) !=
      SQLITE_OK)
    return out;
  auto text = [&](int col) {
    // A NULL column comes back as a null pointer, which std::string cannot take.
    const unsigned char* t = sqlite3_column_text(stmt, col);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
  };
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    ReceivedRecord r;
    r.id = sqlite3_column_int64(stmt, 0);
    r.port = sqlite3_column_int(stmt, 1);
    r.path = text(2);
    r.type = text(3);
    r.ts = text(4);
    r.data = text(5);
    out.push_back(std::move(r));
  }
  sqlite3_finalize(stmt);
  return out;
}

}  // namespace engine
