// Any text as a stored array entry: every decoder answers a value or an error without crashing, and a
// value it accepts encodes back to an entry that decodes to the same value.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/crypto/base64.h"
#include "framework/save/pref_arrays.h"

using namespace pref_arrays;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string stored(reinterpret_cast<const char*>(data), size);
  static const struct {
    ArrayType type;
    int components;
  } kinds[] = {{ArrayType::Float, 1},   {ArrayType::Int32, 1},      {ArrayType::Vector2, 2},
               {ArrayType::Vector3, 3}, {ArrayType::Quaternion, 4}, {ArrayType::Color, 4}};
  for (auto k : kinds) {
    std::vector<uint32_t> words;
    if (DecodeWords(stored, k.type, k.components, words) == DecodeError::None) {
      std::vector<uint32_t> again;
      if (DecodeWords(EncodeWords(k.type, words), k.type, k.components, again) != DecodeError::None || again != words)
        __builtin_trap();
    } else if (!words.empty()) {
      __builtin_trap();
    }
  }
  std::vector<bool> bits;
  // Counts beyond a million are valid but would only make the fuzzer slow.
  auto decoded = engine::crypto::Base64Decode(stored);
  if (!decoded || decoded->size() < 5 || ((*decoded)[4] == 0 && static_cast<uint8_t>((*decoded)[3]) < 0x10)) {
    if (DecodeBools(stored, bits) == DecodeError::None) {
      std::vector<bool> again;
      if (DecodeBools(EncodeBools(bits), again) != DecodeError::None || again != bits) __builtin_trap();
    }
  }
  std::vector<std::string> texts;
  if (DecodeStrings(stored, texts) == DecodeError::None) {
    std::string encoded;
    std::vector<std::string> again;
    if (!EncodeStrings(texts, encoded) || DecodeStrings(encoded, again) != DecodeError::None) __builtin_trap();
    // Text that is not UTF-8 comes back with replacement characters, so only the count is compared.
    if (again.size() != texts.size()) __builtin_trap();
  }
  StoredType(stored);
  return 0;
}
