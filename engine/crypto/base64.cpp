/*
 * Converts between bytes and Base64 text with OpenSSL's block functions, which work in groups of 3
 * bytes and 4 characters. Decoding strips white space and checks length and padding before the
 * call, then cuts off the bytes that padding stood for.
 */
#include "engine/crypto/base64.h"

#include <openssl/evp.h>

#include <memory>

namespace engine::crypto {

std::string Base64Encode(std::string_view bytes) {
  // Rounds up to whole groups: 4 bytes give 4 * (6 / 3) = 8 characters. EVP_EncodeBlock also
  // writes a closing NUL, which lands on the string's own terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  if (bytes.empty()) return out;
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean.push_back(c);
  if (clean.size() % 4 != 0) return std::nullopt;
  if (clean.empty()) return std::string();
  // EVP_DecodeBlock checks the alphabet but counts padding as zero bytes, so padding is handled here.
  size_t pad = 0;
  if (clean.back() == '=') ++pad;
  if (clean.size() >= 2 && clean[clean.size() - 2] == '=') ++pad;
  // Rejects an '=' anywhere before the one or two counted at the end.
  if (clean.find('=') < clean.size() - pad) return std::nullopt;
  std::string out(clean.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
  if (n < 0 || static_cast<size_t>(n) != out.size()) return std::nullopt;
  // "TQ==" decodes to 3 bytes with pad 2, which leaves 1.
  out.resize(out.size() - pad);
  return out;
}

}  // namespace engine::crypto
