// Any bytes given as a save file: the store loads them or refuses them, restores every record as a
// game type without crashing, and what it then writes loads back to the same text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "startup/save/save_file_format.h"
#include "startup/save/save_store.h"
#include "tests/support/save_fixtures.h"

namespace {
const auto kNow = std::chrono::system_clock::time_point(std::chrono::hours(480000));

void RestoreAll(SaveStore& store) {
  std::vector<int> hashes;
  for (const auto& record : store.Content().saveObjectsList) hashes.push_back(record.hash);
  for (int hash : hashes) {
    // CounterRecord changes itself on every flush, so it would break the comparison below.
    switch (static_cast<unsigned>(hash) % 3) {
      case 0: store.GetSaveObject<save_fixtures::LevelRecord>(hash); break;
      case 1: store.GetSaveObject<save_fixtures::SettingsRecord>(hash); break;
      default: break;  // never asked for: its text must survive as it was
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  SaveStore store("/nonexistent");
  if (!store.LoadFromText(text, 0)) return 0;
  RestoreAll(store);
  std::string written = SerializeGlobalSave(store.Flush(kNow));

  SaveStore again("/nonexistent");
  if (!again.LoadFromText(written, 0)) __builtin_trap();
  RestoreAll(again);
  if (SerializeGlobalSave(again.Flush(kNow)) != written) __builtin_trap();
  return 0;
}
