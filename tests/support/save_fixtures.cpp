/*
 * Writes and reads save texts with the game's own serialiser, container and name hash, and handles
 * the files and temporary directories around them. RecordJson goes the opposite way to
 * SealedSaveText: it opens the container, parses the body and looks a record up by its hash.
 */
#include "tests/support/save_fixtures.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "startup/save/save_container.h"
#include "startup/save/save_file_format.h"
#include "startup/save/string_hash.h"

namespace save_fixtures {

TempDir::TempDir() {
  std::string base = std::filesystem::temp_directory_path().string() + "/screws-save-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(base.begin(), base.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

TempDir::~TempDir() {
  // Passing an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::string> ListFiles(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // Directory iteration has no set order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

void Spin(int n) {
  // Volatile stops the compiler from removing the loop.
  volatile int sink = 0;
  for (int i = 0; i < n; ++i) sink = i;
  (void)sink;
}

std::string SaveText(const std::vector<NamedRecord>& records, float gameTime) {
  GlobalSaveData data;
  for (const auto& r : records) data.saveObjects.push_back({HashString(r.name), r.json});
  data.gameTime = gameTime;
  return SerializeGlobalSave(data);
}

std::string SealedSaveText(const std::vector<NamedRecord>& records, uint64_t sequence) {
  std::string text = SaveText(records);
  SealSaveContainer(text, sequence);
  return text;
}

std::string RecordJson(const std::string& saveText, const std::string& name) {
  GlobalSaveData data;
  std::string error;
  // A text that doesn't parse gives the same empty answer as an absent name.
  if (!ParseGlobalSave(OpenSaveContainer(saveText).body, data, error)) return {};
  const int hash = HashString(name);
  for (const auto& r : data.saveObjects)
    if (r.hash == hash) return r.json;
  return {};
}

}  // namespace save_fixtures
