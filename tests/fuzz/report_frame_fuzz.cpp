// Any text as a framed report body: the decoder answers a payload or nothing without crashing, and a
// payload it reads frames again to a body that reads to the same payload.

#include <cstddef>
#include <cstdint>
#include <string>

#include "reporting/report/data_code_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string frame(reinterpret_cast<const char*>(data), size);
  auto payload = DataCodeUtils::Decode(frame);
  if (!payload) return 0;
  auto again = DataCodeUtils::Decode(DataCodeUtils::Encode(*payload));
  if (!again || *again != *payload) __builtin_trap();
  return 0;
}
