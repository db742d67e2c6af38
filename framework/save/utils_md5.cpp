/*
 * Hashes text with MD5 over its UTF-8 or its ASCII form, and checks a text against a given digest
 * of the UTF-8 form.
 */
#include "framework/save/utils_md5.h"

#include <cctype>

#include "engine/crypto/md5.h"
#include "framework/text/utf16.h"

std::string UtilsMD5::GetMD5Hash(const std::string& input) { return engine::crypto::Md5Hex(input); }

std::string UtilsMD5::GetMD5HashAscii(const std::string& input) {
  std::string ascii;
  // A character above U+FFFF is two units here, so it adds two question marks to the hashed text.
  for (char16_t u : utf16::FromUtf8(input)) ascii.push_back(u < 0x80 ? static_cast<char>(u) : '?');
  return engine::crypto::Md5Hex(ascii);
}

bool UtilsMD5::VerifyMD5Hash(const std::string& input, const std::string& hash) {
  std::string digest = GetMD5Hash(input);
  if (digest.size() != hash.size()) return false;
  for (size_t i = 0; i < digest.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(digest[i])) != std::tolower(static_cast<unsigned char>(hash[i])))
      return false;
  return true;
}
