#pragma once
// The byte layouts of typed arrays in the key-value store, as Base64 texts. Values are always written
// and read little-endian. Decoders never throw: a bad text gives a DecodeError and an empty result.

#include <cstdint>
#include <string>
#include <vector>

namespace pref_arrays {

enum class ArrayType : uint8_t { Float = 0, Int32 = 1, Bool = 2, String = 3, Vector2 = 4, Vector3 = 5, Quaternion = 6, Color = 7 };
// "Float", "Int32", ... ; "unknown" for any other code.
const char* ArrayTypeName(int code);

enum class DecodeError { None, Corrupt, WrongType };

// Type code, then every 32-bit word (component) of every element, little-endian.
std::string EncodeWords(ArrayType type, const std::vector<uint32_t>& words);
// Words of an array whose elements have `components` words each.
DecodeError DecodeWords(const std::string& stored, ArrayType expected, int components, std::vector<uint32_t>& out);

// Type code 2, the count as int32, then the bits eight to a byte, least significant first.
std::string EncodeBools(const std::vector<bool>& values);
DecodeError DecodeBools(const std::string& stored, std::vector<bool>& out);

// Base64 of the header (type code 3, one length byte per element), "|", then the texts back to back.
// Lengths count UTF-16 units. Fails (answering false) on a text of 256 units or more.
bool EncodeStrings(const std::vector<std::string>& values, std::string& out);
DecodeError DecodeStrings(const std::string& stored, std::vector<std::string>& out);

// The type code at the head of a stored array, or -1 when there is none.
int StoredType(const std::string& stored);

}  // namespace pref_arrays
