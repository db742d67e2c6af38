// Any bytes as the framework save file: the reader answers a tree or nothing without crashing, and a
// tree it reads writes back to a file that reads to the same tree.

#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/save/scrambled_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  uint16_t key = static_cast<uint16_t>(data[0] | (data[1] << 8));
  std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  auto tree = scrambled_text::Read(bytes, key);
  if (!tree) return 0;
  std::string text = tree->dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  auto again = scrambled_text::Read(scrambled_text::Scramble(text, key), key);
  if (!again) __builtin_trap();
  if (again->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) !=
      tree->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
    __builtin_trap();
  return 0;
}
