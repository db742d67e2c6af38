/*
 * Loads the framework's keys from a settings file and keeps them per runtime. Current reads the
 * file on first use through Parse, which checks each value and reports the outcome in ok; Override
 * puts other keys in place instead. Callers share the one stored copy by reference.
 */
#include "framework/save/framework_keys.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/data_file.h"
#include "engine/platform/asset_path.h"
#include "engine/storage/file_io.h"

namespace {
constexpr const char* kPath = "settings/framework_keys.json";

struct KeysState {
  // Says that loading was tried or replaced by Override, not that it succeeded; keys.ok tells
  // that.
  bool loaded = false;
  FrameworkKeys keys;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

FrameworkKeys FrameworkKeys::Parse(const std::string& displayName, const std::string& text) {
  FrameworkKeys k;
  engine::DataFile file = engine::DataFile::FromText(displayName, text);
  if (!file.Ok()) return k;
  // Starts outside the accepted range, so a value that is never filled in fails the check below.
  int scramble = -1;
  std::string ivHex;
  file.Read(file.Root(), "keys", "saveScrambleKey", scramble, true);
  file.Read(file.Root(), "keys", "desIv", ivHex, true);
  file.Read(file.Root(), "keys", "languageKey", k.languageKey, true);
  bool ok = true;
  if (scramble <= 0 || scramble > 0xFFFF) {
    file.Error("keys", "saveScrambleKey", "must be a number from 1 to 65535");
    ok = false;
  } else {
    k.saveScrambleKey = static_cast<uint16_t>(scramble);
  }
  // The length test sits in the loop condition, so text of another length leaves desIv empty and
  // fails the size check below. Each pair of digits makes one byte: "1f" gives 1 * 16 + 15 = 31.
  for (size_t i = 0; ivHex.size() == 16 && i < 16; i += 2) {
    int hi = HexDigit(ivHex[i]), lo = HexDigit(ivHex[i + 1]);
    if (hi < 0 || lo < 0) break;
    k.desIv.push_back(static_cast<char>(hi * 16 + lo));
  }
  if (k.desIv.size() != 8) {
    file.Error("keys", "desIv", "must be 16 hexadecimal digits");
    // A bad digit stops the loop part-way; clearing keeps a shortened IV from being handed out.
    k.desIv.clear();
    ok = false;
  }
  if (k.languageKey.size() < 8) {
    file.Error("keys", "languageKey", "must hold at least 8 characters");
    ok = false;
  }
  // Values that passed their own check stay filled in even when ok is false.
  k.ok = ok && file.ErrorCount() == 0;
  return k;
}

const FrameworkKeys& FrameworkKeys::Current() {
  auto& state = engine::Runtime::Current().Static<KeysState>();
  if (!state.loaded) {
    // Set before the read, so a missing file is logged once per runtime and not tried again on
    // each call; the keys then keep their defaults.
    state.loaded = true;
    std::string text;
    if (engine::ReadWholeFile(engine::AssetPath(kPath), text))
      state.keys = Parse(kPath, text);
    else
      engine::Log::Error(std::string("[Framework]: cannot read ") + kPath);
  }
  return state.keys;
}

void FrameworkKeys::Override(const FrameworkKeys& keys) {
  auto& state = engine::Runtime::Current().Static<KeysState>();
  // Without this the next Current would read the file over the given keys.
  state.loaded = true;
  state.keys = keys;
}
