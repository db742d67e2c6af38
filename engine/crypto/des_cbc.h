#pragma once
// Single DES in CBC mode with PKCS#7 padding, for texts a publisher tool produced with it. DES is long
// broken: it stays only because existing data is in that format; nothing new should rely on it.

#include <optional>
#include <string>
#include <string_view>

namespace engine::crypto {

// key and iv must be exactly 8 bytes. Nothing is answered on any failure (bad sizes, bad padding,
// the cipher unavailable), and the reason is never logged with the key.
std::optional<std::string> DesCbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv);
std::optional<std::string> DesCbcDecrypt(std::string_view cipher, std::string_view key, std::string_view iv);

}  // namespace engine::crypto
