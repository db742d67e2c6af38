/*
 * Turns typed arrays into Base64 texts and back, in three layouts that share a type code as their
 * first byte. Elements made of 32-bit components go through the word functions, booleans are
 * packed as bits behind a count, and strings keep their lengths in a Base64 header before the
 * plain texts. Each decoder clears its output first and reads elements only after the type code
 * matches.
 */
#include "framework/save/pref_arrays.h"

#include <optional>

#include "engine/crypto/base64.h"
#include "framework/text/utf16.h"

namespace pref_arrays {

using engine::crypto::Base64Decode;
using engine::crypto::Base64Encode;

const char* ArrayTypeName(int code) {
  static const char* kNames[] = {"Float", "Int32", "Bool", "String", "Vector2", "Vector3", "Quaternion", "Color"};
  return code >= 0 && code < 8 ? kNames[code] : "unknown";
}

std::string EncodeWords(ArrayType type, const std::vector<uint32_t>& words) {
  std::string bytes(1 + 4 * words.size(), '\0');
  bytes[0] = static_cast<char>(type);
  size_t idx = 1;
  for (uint32_t w : words)
    for (int b = 0; b < 4; ++b) bytes[idx++] = static_cast<char>((w >> (8 * b)) & 0xFF);
  return Base64Encode(bytes);
}

DecodeError DecodeWords(const std::string& stored, ArrayType expected, int components, std::vector<uint32_t>& out) {
  out.clear();
  std::optional<std::string> bytes = Base64Decode(stored);
  size_t stride = 4 * static_cast<size_t>(components);
  // What follows the type byte must be whole elements: with three components the stride is 12, so
  // 25 bytes pass and 21 do not.
  if (!bytes || bytes->empty() || (bytes->size() - 1) % stride != 0) return DecodeError::Corrupt;
  if (static_cast<uint8_t>((*bytes)[0]) != static_cast<uint8_t>(expected)) return DecodeError::WrongType;
  out.reserve((bytes->size() - 1) / 4);
  for (size_t idx = 1; idx + 4 <= bytes->size(); idx += 4) {
    uint32_t w = 0;
    // The uint8_t step keeps a byte of 0x80 or more from sign-extending into the higher bits of
    // the word.
    for (int b = 0; b < 4; ++b) w |= static_cast<uint32_t>(static_cast<uint8_t>((*bytes)[idx + b])) << (8 * b);
    out.push_back(w);
  }
  return DecodeError::None;
}

std::string EncodeBools(const std::vector<bool>& values) {
  // Rounds up to whole bytes after the five-byte head: ten values take 2 + 5 = 7 bytes, and value
  // 9 is bit 1 of byte 6.
  std::string bytes((values.size() + 7) / 8 + 5, '\0');
  bytes[0] = static_cast<char>(ArrayType::Bool);
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i]) bytes[5 + i / 8] = static_cast<char>(static_cast<uint8_t>(bytes[5 + i / 8]) | (1u << (i % 8)));
  uint32_t count = static_cast<uint32_t>(values.size());
  for (int b = 0; b < 4; ++b) bytes[1 + b] = static_cast<char>((count >> (8 * b)) & 0xFF);
  return Base64Encode(bytes);
}

DecodeError DecodeBools(const std::string& stored, std::vector<bool>& out) {
  out.clear();
  std::optional<std::string> bytes = Base64Decode(stored);
  if (!bytes || bytes->size() < 5) return DecodeError::Corrupt;
  if (static_cast<uint8_t>((*bytes)[0]) != static_cast<uint8_t>(ArrayType::Bool)) return DecodeError::WrongType;
  int32_t count = 0;
  for (int b = 0; b < 4; ++b) count |= static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>((*bytes)[1 + b])) << (8 * b));
  // A count with its top bit set reads as negative and would become a huge size in the cast below.
  if (count < 0) return DecodeError::Corrupt;
  // Bits beyond the stored ones read as false, as the count asks for them.
  size_t available = (bytes->size() - 5) * 8;
  out.assign(static_cast<size_t>(count), false);
  for (size_t i = 0; i < out.size() && i < available; ++i)
    out[i] = (static_cast<uint8_t>((*bytes)[5 + i / 8]) >> (i % 8)) & 1;
  return DecodeError::None;
}

bool EncodeStrings(const std::vector<std::string>& values, std::string& out) {
  std::string header(1, static_cast<char>(ArrayType::String));
  std::string body;
  for (const std::string& v : values) {
    size_t units = utf16::FromUtf8(v).size();
    if (units > 255) return false;
    header.push_back(static_cast<char>(units));
    body += v;
  }
  // For "ab" and "c" the header bytes are 3, 2, 1, so the result is "AwIB|abc".
  out = Base64Encode(header) + "|" + body;
  return true;
}

DecodeError DecodeStrings(const std::string& stored, std::vector<std::string>& out) {
  out.clear();
  size_t bar = stored.find('|');
  // Base64 has no '|', so the first one is the separator even when a text contains more. One
  // encoded byte already takes four characters.
  if (bar == std::string::npos || bar < 4) return DecodeError::Corrupt;
  std::optional<std::string> header = Base64Decode(std::string_view(stored).substr(0, bar));
  if (!header || header->empty()) return DecodeError::Corrupt;
  if (static_cast<uint8_t>((*header)[0]) != static_cast<uint8_t>(ArrayType::String)) return DecodeError::WrongType;
  std::u16string body = utf16::FromUtf8(std::string_view(stored).substr(bar + 1));
  size_t pos = 0;
  for (size_t i = 1; i < header->size(); ++i) {
    size_t len = static_cast<uint8_t>((*header)[i]);
    // Lengths that ask for more units than the body holds drop the texts already read, so no
    // partial array comes out.
    if (pos + len > body.size()) {
      out.clear();
      return DecodeError::Corrupt;
    }
    out.push_back(utf16::ToUtf8(std::u16string_view(body).substr(pos, len)));
    pos += len;
  }
  return DecodeError::None;
}

int StoredType(const std::string& stored) {
  size_t bar = stored.find('|');
  std::optional<std::string> bytes = Base64Decode(bar == std::string::npos ? stored : stored.substr(0, bar));
  if (!bytes || bytes->empty()) return -1;
  return static_cast<uint8_t>((*bytes)[0]);
}

}  // namespace pref_arrays
