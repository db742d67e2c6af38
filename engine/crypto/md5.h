#pragma once
// MD5 digests, for checksums only (MD5 is no protection against a deliberate change).

#include <string>
#include <string_view>

namespace engine::crypto {

// The 16-byte digest as 32 lowercase hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

}  // namespace engine::crypto
