/*
 * Converts text to UTF-16 units, XORs each with the key and converts back to bytes; Read adds JSON
 * parsing on top.
 */
#include "framework/save/scrambled_text.h"

#include "framework/text/utf16.h"

namespace scrambled_text {

std::u16string EncryptDecrypt(std::u16string_view units, uint16_t key) {
  std::u16string out(units);
  for (char16_t& u : out) u = static_cast<char16_t>(u ^ key);
  return out;
}

std::string Scramble(std::string_view text, uint16_t key) {
  return utf16::FromUnits(EncryptDecrypt(utf16::FromUtf8(text), key));
}

std::string Unscramble(std::string_view fileBytes, uint16_t key) {
  return utf16::ToUtf8(EncryptDecrypt(utf16::FromUtf8(fileBytes), key));
}

std::optional<nlohmann::json> Read(std::string_view fileBytes, uint16_t key) {
  // With exceptions turned off, a parse failure gives a discarded value, which becomes nothing
  // below.
  nlohmann::json tree = nlohmann::json::parse(Unscramble(fileBytes, key), nullptr, false);
  if (tree.is_discarded()) return std::nullopt;
  return tree;
}

}  // namespace scrambled_text
