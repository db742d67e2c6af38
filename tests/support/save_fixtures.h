#pragma once
// Record types, temporary data directories and file helpers shared by the save and storage tests,
// the save benchmark and the save fuzzer (which uses only the header's record types).

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "startup/save/save_object.h"

namespace save_fixtures {

// Progress as the level flow keeps it; bestTime came in a later version of the record.
struct LevelRecord : ISaveObject {
  int level = 1;
  int stars = 0;
  std::string skin = "classic";
  float bestTime = -1;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(LevelRecord, level, stars, skin, bestTime)
};

// Counts flushes, for checking that Flush runs before each save's serialisation.
struct CounterRecord : ISaveObject {
  int count = 0;
  int flushes = 0;
  void Flush() override { ++flushes; }
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(CounterRecord, count, flushes)
};

struct SettingsRecord : ISaveObject {
  bool enabled = true;
  float volume = 0.8f;
  std::vector<int> unlocked;
  long long lastTicks = 0;
  double ratio = 0.5;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(SettingsRecord, enabled, volume, unlocked, lastTicks, ratio)
};

// A record as the file would hold it under the given name.
struct NamedRecord {
  std::string name;
  std::string json;
};

// A temporary directory removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The whole file, or empty when it is missing.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);
bool Exists(const std::string& path);
// Names of the files in dir, sorted.
std::vector<std::string> ListFiles(const std::string& dir);

// Busy work for about n nanoseconds: lets a test pick a random moment without reading a clock.
void Spin(int n);

// A save file text holding the records (keys hashed from their names).
std::string SaveText(const std::vector<NamedRecord>& records, float gameTime = 0);
// The same as the game writes it now: closed by the line that marks it complete.
std::string SealedSaveText(const std::vector<NamedRecord>& records, uint64_t sequence);
// The json text of the record under name in a save file text, or empty when absent.
std::string RecordJson(const std::string& saveText, const std::string& name);

}  // namespace save_fixtures
