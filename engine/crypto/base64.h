#pragma once
// Standard Base64 (RFC 4648 alphabet with '=' padding) through the crypto library.

#include <optional>
#include <string>
#include <string_view>

namespace engine::crypto {

std::string Base64Encode(std::string_view bytes);
// The decoded bytes, or nothing when the text is not valid padded Base64 (white space is ignored).
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace engine::crypto
