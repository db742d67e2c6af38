#include "startup/save/string_hash.h"

#include <cstdint>

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  size_t i = 0;
  while (i < n) {
    unsigned char b = s[i];
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    int length = 0;
    uint32_t cp = 0, minimum = 0;
    if ((b & 0xE0) == 0xC0) {
      length = 2, cp = b & 0x1F, minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      length = 3, cp = b & 0x0F, minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      length = 4, cp = b & 0x07, minimum = 0x10000;
    }
    // A lead byte, then continuation bytes; a broken sequence yields one replacement for its valid
    // prefix, and decoding resumes at the first byte that did not fit.
    size_t j = i + 1;
    bool ok = length > 0;
    for (int k = 1; ok && k < length; ++k) {
      if (j < n && (s[j] & 0xC0) == 0x80) {
        cp = (cp << 6) | (s[j] & 0x3F);
        ++j;
      } else {
        ok = false;
      }
    }
    if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      i = j;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i = j;
  }
  return out;
}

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
