#include "startup/save/string_hash.h"

#include <cstdint>

#include "engine/data/utf8.h"

// A broken sequence is one replacement for its valid prefix: hashes of stored keys depend on it.
std::u16string Utf8ToUtf16(std::string_view utf8) { return engine::utf8::ToUtf16(utf8); }

namespace {

// One code unit at a time, over UTF-16 units or over ASCII bytes (which are their own units).
template <typename Units>
int HashUnits(const Units& units) {
  uint32_t h1 = 5381, h2 = 5381;
  size_t i = 0;
  for (; i + 1 < units.size(); i += 2) {
    h1 = (h1 * 33u) ^ units[i];
    h2 = (h2 * 33u) ^ units[i + 1];
  }
  if (i < units.size()) h1 = (h1 * 33u) ^ units[i];
  return static_cast<int>(h1 + h2 * 1566083941u);
}

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

int HashUtf16(std::u16string_view units) { return HashUnits(units); }

// Names hashed in play (effects, sounds) are ASCII: hashing their bytes skips building a copy.
int HashString(std::string_view utf8) {
  if (IsAscii(utf8)) return HashUnits(utf8);
  return HashUtf16(Utf8ToUtf16(utf8));
}
