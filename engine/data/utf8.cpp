/*
 * Decodes UTF-8 bytes into code points with one loop that hands each result to a callback; the two
 * public functions differ only in how they store it. Broken input never stops the loop: it yields
 * U+FFFD and moves on by at least one byte.
 */
#include "engine/data/utf8.h"

namespace engine::utf8 {

namespace {
template <class Emit>
void Decode(std::string_view text, DecodeOptions options, Emit&& emit) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    unsigned char b = s[i];
    if (b < 0x80) {
      emit(static_cast<char32_t>(b));
      ++i;
      continue;
    }
    int length = 0;
    char32_t cp = 0, minimum = 0;
    if ((b & 0xE0) == 0xC0) {
      length = 2, cp = b & 0x1F, minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      length = 3, cp = b & 0x0F, minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      length = 4, cp = b & 0x07, minimum = 0x10000;
    }
    size_t j = i + 1;
    // Length is still 0 for a stray continuation byte or a lead byte of F8 and above.
    bool ok = length > 0;
    for (int k = 1; ok && k < length; ++k) {
      if (j < n && (s[j] & 0xC0) == 0x80) {
        cp = (cp << 6) | (s[j] & 0x3F);
        ++j;
      } else {
        ok = false;
      }
    }
    bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    // The minimum rejects overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must
    // reach.
    if (!ok || cp < minimum || cp > 0x10FFFF || (surrogate && !options.keepSurrogates)) {
      emit(static_cast<char32_t>(0xFFFD));
      // For E2 82 41, j stops at 41, giving one U+FFFD and then 'A'; with i + 1, the 82 gives a
      // second U+FFFD first.
      i = options.replaceWholeSequence ? j : i + 1;
      continue;
    }
    emit(cp);
    i = j;
  }
}
}  // namespace

std::u32string ToUtf32(std::string_view text, DecodeOptions options) {
  std::u32string out;
  out.reserve(text.size());
  Decode(text, options, [&](char32_t c) { out.push_back(c); });
  return out;
}

std::u16string ToUtf16(std::string_view text, DecodeOptions options) {
  std::u16string out;
  out.reserve(text.size());
  Decode(text, options, [&](char32_t c) {
    if (c >= 0x10000) {
      // U+1F600 leaves F600, whose top bits 3D give D83D and low ten bits 200 give DE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  });
  return out;
}

}  // namespace engine::utf8
