// Any text as the network's impression info and as the ads settings: the callback info parses
// without crashing and its dictionary reads back as itself; settings that are accepted name, for each
// entry, a network unit of the entry's format.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ads/ads_callback_info.h"
#include "ads/ads_settings.h"
#include "engine/core/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  AdsCallbackInfo info(text);
  nlohmann::ordered_json dictionary = info.toDictionary();
  if (AdsCallbackInfo(dictionary.dump()).toDictionary() != dictionary) __builtin_trap();

  AdsSettings settings;
  std::string error;
  if (ParseAdsSettings(text, settings, error)) {
    for (const AdEntry& e : settings.entries) {
      bool found = false;
      for (const auto& u : settings.network.units) found |= u.id == e.unitId && u.format == e.format;
      if (!found) __builtin_trap();
    }
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
