#pragma once
// UTF-8 and UTF-16 conversions. Lengths and scrambling in the publisher's formats count UTF-16 code
// units, as its tools did.

#include <string>
#include <string_view>

namespace utf16 {

// Decodes UTF-8, also taking three-byte encodings of lone surrogates as those units (so texts written
// by FromUnits come back unchanged). Bytes that form no character become U+FFFD.
std::u16string FromUtf8(std::string_view text);

// Encodes units as UTF-8, pairing surrogates into one character; a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view units);

// Encodes every unit on its own (a surrogate as its three-byte form, never paired), so any sequence of
// units survives a round trip through FromUtf8; used for scrambled texts, where units are arbitrary.
std::string FromUnits(std::u16string_view units);

}  // namespace utf16
