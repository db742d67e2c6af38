/*
 * Keeps typed values in one SQLite table, using statements prepared at opening and reused by later
 * calls. The constructor opens and checks the file and, on damage, moves it aside and opens once
 * more. After that db_ is either ready with its statements or null, in which case reads answer the
 * default and writes answer false. Reads and writes take mutex_ and reset their statement on the
 * way out; Find and RunSimple do not lock, because their callers already hold the mutex and it is
 * not recursive.
 */
#include "engine/storage/key_value_store.h"

#include <sqlite3.h>

#include <cmath>
#include <string_view>
#include <limits>

#include "engine/core/log.h"
#include "engine/storage/file_io.h"

namespace engine {

namespace {
constexpr const char* kPrefix = "[PlayerPrefs]: ";

// Statements are reset on every path out of a call, so a failed step never leaves one busy.
struct ResetOnExit {
  sqlite3_stmt* stmt;
  ~ResetOnExit() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};
}  // namespace

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) {
  OpenResult result = Open();
  if (result == OpenResult::Opened) return;
  // SQLite can hand out a handle even when opening fails, so it is released here. This also closes
  // the file before MoveAside renames it.
  Close();
  // Failed covers causes such as a busy file or a folder that cannot be written: the file stays
  // where it is and the store stays closed.
  if (result != OpenResult::Damaged) return;
  // Left in place, a damaged file fails every start; its settings are lost either way.
  MoveAside();
  // A second failure of either kind is final, so there is no loop of moving files aside.
  if (Open() != OpenResult::Opened) Close();
}

bool KeyValueStore::IsDamage(int rc) {
  // Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xFF is 11, SQLITE_CORRUPT.
  rc &= 0xFF;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

KeyValueStore::OpenResult KeyValueStore::QuickCheck() {
  sqlite3_stmt* check = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &check, nullptr);
  OpenResult result = OpenResult::Failed;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
      result = text && std::string_view(text) == "ok" ? OpenResult::Opened : OpenResult::Damaged;
    }
  }
  // Without a row the check itself failed, perhaps on a damaged page, so the error code decides. A
  // code such as SQLITE_BUSY leaves the result at Failed.
  if (result == OpenResult::Failed && IsDamage(sqlite3_extended_errcode(db_))) result = OpenResult::Damaged;
  sqlite3_finalize(check);
  return result;
}

void KeyValueStore::MoveAside() {
  std::string error;
  // The main file moves first because its new name also names the log: "a.db.corrupt-1" gets
  // "a.db.corrupt-1-wal", the name SQLite looks for when that copy is opened.
  std::string target = MoveAsideDamaged(path_, &error);
  if (target.empty()) {
    Log::Error(std::string(kPrefix) + "cannot move the damaged store " + path_ + " aside: " + error);
    return;
  }
  // The log belongs to the damaged file: it goes with it, and the index of it is rebuilt by SQLite.
  if (FileExists(path_ + "-wal")) RenameDurably(path_ + "-wal", target + "-wal");
  RemoveFile(path_ + "-shm");
  Log::Warning(std::string(kPrefix) + "the store " + path_ + " was damaged; kept as " + target + ", starting a new one");
}

KeyValueStore::~KeyValueStore() { Close(); }

void KeyValueStore::LogError(const std::string& what) {
  std::string reason = db_ ? sqlite3_errmsg(db_) : "store is not open";
  Log::Error(kPrefix + what + " (" + path_ + "): " + reason);
}

bool KeyValueStore::Prepare(sqlite3_stmt** stmt, const char* sql) {
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK) return true;
  LogError("cannot prepare a statement");
  return false;
}

KeyValueStore::OpenResult KeyValueStore::Open() {
  // The store's own mutex serialises calls, so SQLite's is not needed.
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    LogError("cannot open the store");
    return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
  }
  // Another process holding the file briefly (a tool reading it) is waited for, not failed on.
  sqlite3_busy_timeout(db_, 2000);
  sqlite3_extended_result_codes(db_, 1);
  // WAL with FULL sync: each commit is on disk when the write answers, and a crash mid-write leaves
  // the previous commit intact.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);";
  if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
    LogError("cannot prepare the store");
    return IsDamage(sqlite3_extended_errcode(db_)) ? OpenResult::Damaged : OpenResult::Failed;
  }
  // A busy file is not a damaged one: only a check that ran and found faults moves the file aside.
  if (OpenResult check = QuickCheck(); check != OpenResult::Opened) {
    LogError(check == OpenResult::Damaged ? "the store failed its integrity check" : "cannot check the store");
    return check;
  }
  // The chain stops at the first statement that fails; the constructor then calls Close, which
  // finalizes those already made.
  bool prepared = Prepare(&select_, "SELECT kind, value FROM prefs WHERE key = ?1") &&
         Prepare(&exists_, "SELECT 1 FROM prefs WHERE key = ?1") &&
         Prepare(&upsert_,
                 "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                 "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value") &&
         Prepare(&delete_, "DELETE FROM prefs WHERE key = ?1") && Prepare(&deleteAll_, "DELETE FROM prefs");
  return prepared ? OpenResult::Opened : OpenResult::Failed;
}

// Works on a half-opened store and when called twice, since finalizing a null statement does
// nothing. Statements go before the connection that owns them.
void KeyValueStore::Close() {
  for (sqlite3_stmt** s : {&select_, &exists_, &upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// Leaves the statement unreset so that the caller can read column 1 from the current row. The
// caller must therefore hold a ResetOnExit on select_ before calling.
KeyValueStore::Row KeyValueStore::Find(const std::string& key) {
  Row row;
  if (!db_) return row;
  // SQLITE_STATIC makes SQLite keep the pointer without copying, so key must stay alive and
  // unchanged until the bindings are cleared.
  sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW) {
    row.found = true;
    row.kind = static_cast<Kind>(sqlite3_column_int(select_, 0));
  } else if (rc != SQLITE_DONE) {
    LogError("cannot read " + key);
  }
  return row;
}

int KeyValueStore::GetInt(const std::string& key, int defaultValue) {
  std::lock_guard lock(mutex_);
  if (!db_) return defaultValue;
  // Declared after the lock, so it is destroyed first: the statement is reset while the mutex is
  // still held, and only after the returned value has been read from the row.
  ResetOnExit reset{select_};
  Row row = Find(key);
  if (!row.found || row.kind != Kind::Int) return defaultValue;
  return static_cast<int>(sqlite3_column_int64(select_, 1));
}

float KeyValueStore::GetFloat(const std::string& key, float defaultValue) {
  std::lock_guard lock(mutex_);
  if (!db_) return defaultValue;
  ResetOnExit reset{select_};
  Row row = Find(key);
  if (!row.found || row.kind != Kind::Float) return defaultValue;
  // SQLite keeps no NaN: it is stored as NULL.
  if (sqlite3_column_type(select_, 1) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(sqlite3_column_double(select_, 1));
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) {
  std::lock_guard lock(mutex_);
  if (!db_) return defaultValue;
  ResetOnExit reset{select_};
  Row row = Find(key);
  if (!row.found || row.kind != Kind::String) return defaultValue;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 1));
  // Asked for after the text, so it is the length of that very form. Using it instead of a
  // terminator keeps a value with a zero byte inside whole.
  int size = sqlite3_column_bytes(select_, 1);
  return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

// Binds key and kind, and leaves parameter 3 to bind, which runs under the lock. No transaction is
// open around the step, so SQLITE_DONE means that the row is committed.
template <class Bind>
bool KeyValueStore::Write(const std::string& key, Kind kind, Bind bind) {
  std::lock_guard lock(mutex_);
  if (!db_) {
    LogError("cannot write " + key);
    return false;
  }
  ResetOnExit reset{upsert_};
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert_, 2, static_cast<int>(kind));
  bind(upsert_);
  if (sqlite3_step(upsert_) != SQLITE_DONE) {
    // Logged before the guard resets the statement, while the connection's message still describes
    // the failed step.
    LogError("cannot write " + key);
    return false;
  }
  return true;
}

bool KeyValueStore::SetInt(const std::string& key, int value) {
  return Write(key, Kind::Int, [value](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value); });
}

bool KeyValueStore::SetFloat(const std::string& key, float value) {
  return Write(key, Kind::Float, [value](sqlite3_stmt* s) {
    // The row keeps kind Float with a NULL value, so GetFloat can tell a stored NaN from a missing
    // key.
    if (std::isnan(value))
      sqlite3_bind_null(s, 3);
    else
      sqlite3_bind_double(s, 3, value);
  });
}

bool KeyValueStore::SetString(const std::string& key, const std::string& value) {
  return Write(key, Kind::String, [&value](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  });
}

bool KeyValueStore::HasKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (!db_) return false;
  ResetOnExit reset{exists_};
  sqlite3_bind_text(exists_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int rc = sqlite3_step(exists_);
  // SQLITE_DONE just means that no row matched. Other codes are logged, and the key is then
  // reported as absent.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogError("cannot read " + key);
  return rc == SQLITE_ROW;
}

// A null key is for a statement without parameters. Deleting nothing also ends in SQLITE_DONE, so
// removing a missing key answers true.
bool KeyValueStore::RunSimple(sqlite3_stmt* stmt, const std::string* key, const std::string& what) {
  ResetOnExit reset{stmt};
  if (key) sqlite3_bind_text(stmt, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
  if (sqlite3_step(stmt) != SQLITE_DONE) {
    LogError(what);
    return false;
  }
  return true;
}

bool KeyValueStore::DeleteKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (!db_) {
    LogError("cannot delete " + key);
    return false;
  }
  return RunSimple(delete_, &key, "cannot delete " + key);
}

bool KeyValueStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  if (!db_) {
    LogError("cannot delete every key");
    return false;
  }
  return RunSimple(deleteAll_, nullptr, "cannot delete every key");
}

bool KeyValueStore::Save() {
  std::lock_guard lock(mutex_);
  if (!db_) {
    LogError("cannot save");
    return false;
  }
  // A passive checkpoint copies what it can without waiting for other connections. Busy is
  // accepted because the commits are already durable in the log.
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
    LogError("cannot save");
    return false;
  }
  return true;
}

}  // namespace engine
