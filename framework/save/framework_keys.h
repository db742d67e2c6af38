#pragma once
// The deployment's secrets of the publisher framework: the 16-bit key that scrambles the framework's
// save file, and the DES initialisation vector and key text of the encrypted language tables. They
// come from the authored settings file "settings/framework_keys.json" and are never logged.

#include <cstdint>
#include <string>

struct FrameworkKeys {
  uint16_t saveScrambleKey = 0;
  std::string desIv;        // exactly 8 bytes
  std::string languageKey;  // the key text given to the table decryption
  bool ok = false;          // the settings file was read and every value is usable

  // The keys of the current runtime, read from the settings file on first use.
  static const FrameworkKeys& Current();
  // Replaces the current runtime's keys (tests and tools that produce data with other keys).
  static void Override(const FrameworkKeys& keys);
  // Reads a settings text; problems are logged by field name only.
  static FrameworkKeys Parse(const std::string& displayName, const std::string& text);
};
