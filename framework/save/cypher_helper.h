#pragma once
// DES (CBC, PKCS#7) of texts with a key text, for the encrypted language tables. The IV is the
// deployment's (FrameworkKeys). Never throws: any failure answers the input unchanged.

#include <string>

class CypherHelper {
 public:
  static constexpr int KeyBits = 8;  // characters of the key text that form the key

  // UTF-8 text -> DES -> Base64.
  static std::string Encrypt(const std::string& str, const std::string& encryptKey);
  // Base64 -> DES -> UTF-8 text.
  static std::string Decrypt(const std::string& str, const std::string& encryptKey);
  // Whether the last Decrypt on this thread failed (callers that must tell a failure from a text
  // that decrypts to itself).
  static bool LastDecryptFailed();
};
