/*
 * Maps listed event names to attribution tokens held in the current runtime. LoadFile reads a JSON
 * asset and passes its text entries to SetTokens, which filters them and replaces the table.
 * Lookups fall back to the event name, so they work before any file is loaded.
 */
#include "reporting/analytics/attribution_helper.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/asset_path.h"
#include "engine/storage/file_io.h"

namespace {
struct Tokens {
  std::map<std::string, std::string> byName;
};
Tokens& CurrentTokens() { return engine::Runtime::Current().Static<Tokens>(); }

// The cast to unsigned char is needed because isdigit is undefined for negative char values.
bool IsToken(const std::string& t) {
  return t.size() == 6 && std::all_of(t.begin(), t.end(), [](char c) {
           return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'z');
         });
}
}  // namespace

const char* const AttributionHelper::kEventNames[22] = {
    "btn_shuffle_purchase", "btn magic purchase",    "btn_openplaymenu",   "btn_shuffle",
    "btn_opentheme",        "btn_shuffle_use",       "btn_viptheme_confirm", "btn_magic_use",
    "btn_viptheme_watchads", "btn_playmenu_play",    "btn_dailychallenge", "ad_intershow",
    "btn_playmenu_daily",   "btn_shuffle_watchads",  "btn_hint",           "btn_magic",
    "btn_daily_play",       "btn_finish_new",        "btn_undo",           "btn_magic_watchads",
    "ad_rewardshow",        "ad_bannershow"};

std::string AttributionHelper::GetAttributionEventToken(const std::string& eventId) {
  auto& m = CurrentTokens().byName;
  auto it = m.find(eventId);
  return it == m.end() ? eventId : it->second;
}

// The old table is cleared first, so a name absent from the new map loses its token, and an empty
// map removes them all.
void AttributionHelper::SetTokens(const std::map<std::string, std::string>& tokens) {
  auto& m = CurrentTokens().byName;
  m.clear();
  for (const auto& [name, token] : tokens) {
    // Names must match character for character, spaces included.
    bool listed = std::find(std::begin(kEventNames), std::end(kEventNames), name) != std::end(kEventNames);
    if (listed && IsToken(token)) m[name] = token;
  }
}

void AttributionHelper::LoadFile(const std::string& assetPath) {
  std::string text;
  // An unreadable file leaves the earlier tokens in place without a log line.
  if (!engine::ReadWholeFile(engine::AssetPath(assetPath), text)) return;
  // With exceptions off, a syntax error yields a discarded value, which fails the object check
  // below.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    engine::Log::Warning("[Attribution]: " + assetPath + " is not a JSON object");
    return;
  }
  std::map<std::string, std::string> tokens;
  // Entries that are not text are skipped, since get would throw on them.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.value().is_string()) tokens[it.key()] = it.value().get<std::string>();
  SetTokens(tokens);
}
