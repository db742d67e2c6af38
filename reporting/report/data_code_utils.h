#pragma once
// The scrambled text frame around a report payload: 4 letters, a 2-digit hex length and that many
// filler characters, a 2-digit hex tail length, the Base64 of the payload, then that many fillers.

#include <optional>
#include <string>
#include <string_view>

class DataCodeUtils {
 public:
  static std::string Encode(const std::string& contentData);
  // UTF-8 bytes in standard Base64 (the text is already UTF-8).
  static std::string StringToBase64(const std::string& text);
  // Empty when the text is not Base64.
  static std::string DecodeBase64(const std::string& text);
  // The payload of a frame, or nothing when the text is not one.
  static std::optional<std::string> Decode(std::string_view frame);
};
