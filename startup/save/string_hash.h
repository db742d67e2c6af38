#pragma once
// The stable 32-bit hash that keys save records (and names pools and particle effects). It works on
// UTF-16 code units so that keys written by earlier builds of the game keep matching.

#include <string>
#include <string_view>

// Hash of a UTF-8 name, taken over its UTF-16 code units; "level" gives 1594891052.
int HashString(std::string_view utf8);

// The same hash over UTF-16 code units given directly.
int HashUtf16(std::u16string_view units);

// UTF-8 to UTF-16 code units; each malformed sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
