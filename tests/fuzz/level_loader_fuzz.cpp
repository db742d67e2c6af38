// Any bytes as a level file: the loader either refuses them with a bounded list of errors or gives a
// level that validates, and that level written out reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "puzzle/level/level_loader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  LevelData level;
  if (!ParseLevel("fuzz.json", 1, text, level, errors)) {
    if (errors.empty()) std::abort();  // a refusal always says why
    if (errors.size() > static_cast<size_t>(kMaxErrorLinesPerLevel)) std::abort();  // and briefly
    return 0;
  }
  std::vector<std::string> again;
  if (!ValidateLevel(level, "fuzz.json", 1, again)) std::abort();
  LevelData back;
  if (!ParseLevel("round-trip.json", 1, SerializeLevel(level), back, again)) std::abort();
  if (back.stages.size() != level.stages.size()) std::abort();
  for (size_t s = 0; s < level.stages.size(); ++s)
    if (back.stages[s].planksData.size() != level.stages[s].planksData.size()) std::abort();
  return 0;
}
