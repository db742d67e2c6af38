// Any text as a JSON language table: the reader never crashes and hands over only entries with ten
// texts, the first of each id.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "framework/localisation/language_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::set<std::string> ids;
  auto r = language_tables::ReadJson(text, [&](const std::string& id, LanguageDataTable t) {
    if (t.Content.size() != kLanguageCount) __builtin_trap();
    return ids.insert(id).second;
  });
  if (r.added != static_cast<int>(ids.size())) __builtin_trap();
  return 0;
}
