#pragma once
// The framework save file's scrambling: every UTF-16 unit of the text is XORed with a 16-bit key; the
// same operation unscrambles. Scrambled units are written one by one as UTF-8 (a lone surrogate as
// its three-byte form), so every unit comes back, whatever the key turns it into.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace scrambled_text {

std::u16string EncryptDecrypt(std::u16string_view units, uint16_t key);

// UTF-8 text in, file bytes out; and back.
std::string Scramble(std::string_view text, uint16_t key);
std::string Unscramble(std::string_view fileBytes, uint16_t key);

// The JSON tree held by scrambled file bytes, or nothing when they do not unscramble to JSON.
std::optional<nlohmann::json> Read(std::string_view fileBytes, uint16_t key);

}  // namespace scrambled_text
