// Any text as the report client's saved record: reading it keeps what is in the record form and never
// crashes, and what it keeps writes back to a record that reads to the same pending data.

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "reporting/report/pending_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nlohmann::json record = nlohmann::json::parse(data, data + size, nullptr, false);
  if (record.is_discarded()) return 0;
  PendingData pending = PendingData::FromJson(record);
  nlohmann::json written = pending.ToJson();
  if (PendingData::FromJson(written).ToJson() != written) __builtin_trap();
  for (const auto& [type, list] : pending.lists)
    if (list.empty()) __builtin_trap();
  (void)pending.SnapshotMergeTypes();
  return 0;
}
