/*
 * Converts between UTF-8 and UTF-16, with Put as the shared encoder: ToUtf8 joins surrogate pairs
 * before calling it, while FromUnits hands it each unit separately.
 */
#include "framework/text/utf16.h"

#include "engine/data/utf8.h"

namespace utf16 {

namespace {
// Surrogates are not rejected: 0xD800 takes the three-byte branch, which FromUnits relies on and
// ToUtf8 avoids by handling them first.
void Put(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}
}  // namespace

std::u16string FromUtf8(std::string_view s) {
  // Lone surrogates are units here (FromUnits writes them), and a broken byte is replaced on its own.
  return engine::utf8::ToUtf16(s, {.keepSurrogates = true, .replaceWholeSequence = false});
}

std::string ToUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t u = units[i];
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      Put(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u < 0xE000) {
      Put(out, 0xFFFD);
    } else {
      Put(out, u);
    }
  }
  return out;
}

std::string FromUnits(std::u16string_view units) {
  std::string out;
  // A single unit stays below 0x10000, so Put writes at most three bytes for it.
  out.reserve(units.size() * 3);
  for (char16_t u : units) Put(out, u);
  return out;
}

}  // namespace utf16
