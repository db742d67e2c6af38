#pragma once
// A bit array kept as the text `flags`: one '1' or '0' per bit, the highest index first.

#include <string>
#include <vector>

struct SerializationBitArray {
  std::string flags;

  static SerializationBitArray From(const std::vector<bool>& bits) {
    SerializationBitArray a;
    for (size_t i = bits.size(); i-- > 0;) a.flags.push_back(bits[i] ? '1' : '0');
    return a;
  }
  std::vector<bool> Bits() const {
    std::vector<bool> bits(flags.size());
    for (size_t pos = 0; pos < flags.size(); ++pos) bits[flags.size() - 1 - pos] = flags[pos] == '1';
    return bits;
  }
};
