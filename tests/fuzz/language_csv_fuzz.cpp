// Any text as a CSV language table: the reader never crashes, every entry it keeps has ten texts and
// an id that is neither empty nor a separator row, and reading stops only with a reason.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "framework/localisation/language_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::set<std::string> ids;
  auto r = language_tables::ReadCsv(text, 2, "////////", [&](const std::string& id, LanguageDataTable t) {
    if (t.Content.size() != kLanguageCount || id.empty() || id.find("////////") != std::string::npos) __builtin_trap();
    for (const auto& c : t.Content)
      if (c.find('|') != std::string::npos) __builtin_trap();
    return ids.insert(id).second;
  });
  if (r.added != static_cast<int>(ids.size())) __builtin_trap();
  if (!r.ok && r.error.empty()) __builtin_trap();
  return 0;
}
