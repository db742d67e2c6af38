#pragma once
// MD5 checksums of texts as 32 lowercase hexadecimal digits.

#include <string>

class UtilsMD5 {
 public:
  // Over the UTF-8 bytes.
  static std::string GetMD5Hash(const std::string& input);
  // Over the ASCII bytes: characters outside ASCII count as '?'.
  static std::string GetMD5HashAscii(const std::string& input);
  // Compares digests case-insensitively.
  static bool VerifyMD5Hash(const std::string& input, const std::string& hash);
};
