/*
 * Turns text into Base64 of its DES cipher and back, with a key cut from the key text and the IV
 * from FrameworkKeys::Current. Each stage gives an optional, and the first empty one ends the call
 * with the input text as the answer.
 */
#include "framework/save/cypher_helper.h"

#include <optional>

#include "engine/crypto/base64.h"
#include "engine/crypto/des_cbc.h"
#include "framework/save/framework_keys.h"
#include "framework/text/utf16.h"

namespace {
// Kept per thread, so a Decrypt on another thread cannot change the answer a caller is about to
// read.
thread_local bool lastDecryptFailed = false;

// The UTF-8 bytes of the first KeyBits characters; nothing when the text is shorter.
std::optional<std::string> KeyBytes(const std::string& keyText) {
  // Length is counted in UTF-16 units but the result in bytes: "abcdefghij" gives the key
  // "abcdefgh", while eight letters "é" give 16 bytes and are refused below.
  std::u16string units = utf16::FromUtf8(keyText);
  if (units.size() < static_cast<size_t>(CypherHelper::KeyBits)) return std::nullopt;
  std::string bytes = utf16::ToUtf8(std::u16string_view(units).substr(0, CypherHelper::KeyBits));
  // DES takes exactly 8 bytes; a key text of non-ASCII characters cannot form one.
  if (bytes.size() != 8) return std::nullopt;
  return bytes;
}
}  // namespace

std::string CypherHelper::Encrypt(const std::string& str, const std::string& encryptKey) {
  std::optional<std::string> key = KeyBytes(encryptKey);
  if (!key) return str;
  std::optional<std::string> cipher = engine::crypto::DesCbcEncrypt(str, *key, FrameworkKeys::Current().desIv);
  return cipher ? engine::crypto::Base64Encode(*cipher) : str;
}

std::string CypherHelper::Decrypt(const std::string& str, const std::string& encryptKey) {
  // Assumes failure up front so that each early return reports it; only the path that reaches the
  // end clears the flag.
  lastDecryptFailed = true;
  std::optional<std::string> key = KeyBytes(encryptKey);
  if (!key) return str;
  std::optional<std::string> cipher = engine::crypto::Base64Decode(str);
  if (!cipher) return str;
  std::optional<std::string> plain = engine::crypto::DesCbcDecrypt(*cipher, *key, FrameworkKeys::Current().desIv);
  if (!plain) return str;
  lastDecryptFailed = false;
  return *plain;
}

bool CypherHelper::LastDecryptFailed() { return lastDecryptFailed; }
