#pragma once
// One UTF-8 decoder for every reader of text bytes. Callers differ in two choices, kept as options
// because their outputs are part of stored formats: whether three-byte encodings of surrogates are
// characters, and how far a broken sequence reaches.

#include <string>
#include <string_view>

namespace engine::utf8 {

struct DecodeOptions {
  // True: the encoding of U+D800..U+DFFF decodes to that unit (texts whose units were written one by
  // one come back unchanged). False: it is a broken sequence.
  bool keepSurrogates = false;
  // True: a broken sequence is one U+FFFD for its lead byte and the continuation bytes that fit, and
  // decoding resumes at the first byte that did not. False: one U+FFFD for the lead byte alone, and
  // decoding resumes right after it.
  bool replaceWholeSequence = true;
};

std::u32string ToUtf32(std::string_view text, DecodeOptions options = {});
// Characters above U+FFFF become surrogate pairs.
std::u16string ToUtf16(std::string_view text, DecodeOptions options = {});

}  // namespace engine::utf8
