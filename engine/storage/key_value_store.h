#pragma once
// A persistent store of int, float and string values under text keys, kept in one SQLite file.
// Every write is committed before it answers, so a process killed at any moment keeps every write
// that answered true. Failures (unwritable folder, full disk, damaged file) are logged and answered
// with false or the default value; nothing is thrown.

#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
 public:
  // Opens the file at path, creating it (not its folder) when missing. A file that is not an intact
  // database is moved aside ("<path>.corrupt-<n>", with its write-ahead log) and a new one is made.
  explicit KeyValueStore(std::string path);
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  bool IsOpen() const { return db_ != nullptr; }
  const std::string& Path() const { return path_; }

  // Reads answer the default when the key is missing or holds a value of another kind.
  int GetInt(const std::string& key, int defaultValue = 0);
  float GetFloat(const std::string& key, float defaultValue = 0.0f);
  std::string GetString(const std::string& key, const std::string& defaultValue = "");

  // A key holds one value: setting it with another kind replaces the old one.
  bool SetInt(const std::string& key, int value);
  bool SetFloat(const std::string& key, float value);
  bool SetString(const std::string& key, const std::string& value);

  bool HasKey(const std::string& key);
  bool DeleteKey(const std::string& key);
  bool DeleteAll();
  // Writes are already durable; this folds the write-ahead log back into the main file.
  bool Save();

 private:
  enum class Kind { Int = 0, Float = 1, String = 2 };
  struct Row {
    bool found = false;
    Kind kind = Kind::Int;
  };
  enum class OpenResult { Opened, Failed, Damaged };
  OpenResult Open();
  // SQLite's quick check: Opened when the file is intact, Damaged when it found faults.
  OpenResult QuickCheck();
  static bool IsDamage(int rc);
  void MoveAside();
  void Close();
  bool Prepare(sqlite3_stmt** stmt, const char* sql);
  // Steps the select for key; on a row the statement is left positioned on it for reading.
  Row Find(const std::string& key);
  template <class Bind>
  bool Write(const std::string& key, Kind kind, Bind bind);
  bool RunSimple(sqlite3_stmt* stmt, const std::string* key, const std::string& what);
  void LogError(const std::string& what);

  std::string path_;
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* exists_ = nullptr;
};

}  // namespace engine
