#pragma once
// Static access to the game's key-value store, "prefs.sqlite" in the persistent data directory. The
// store is opened on first use and closed when the runtime that was current then is torn down.

#include <string>

namespace engine {

class KeyValueStore;

class PlayerPrefs {
 public:
  static constexpr const char* kFileName = "prefs.sqlite";

  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  // Each setter commits at once; false (and a logged error) when the value could not be stored.
  static bool SetInt(const std::string& key, int value);
  static bool SetFloat(const std::string& key, float value);
  static bool SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static bool DeleteKey(const std::string& key);
  static bool DeleteAll();
  static bool Save();

  // The open store (opening it when needed).
  static KeyValueStore& Store();
};

}  // namespace engine
