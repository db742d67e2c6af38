#include "ads/ads_settings.h"

#include <nlohmann/json.hpp>

#include "engine/platform/asset_path.h"
#include "engine/storage/file_io.h"

using namespace engine::ads;

const AdEntry* AdsSettings::Find(AdFormat format, std::string_view name) const {
  for (const AdEntry& e : entries)
    if (e.format == format && e.name == name) return &e;
  return nullptr;
}

bool ParseAdsSettings(std::string_view text, AdsSettings& out, std::string& error) {
  AdsSettings s;
  if (!ParseAdNetworkSettings(text, s.network, error)) return false;
  auto j = nlohmann::json::parse(text, nullptr, false);
  try {
    const auto& p = j.value("policy", nlohmann::json::object());
    s.isModuleActive = p.value("isModuleActive", s.isModuleActive);
    s.interstitialFirstStartDelay = p.value("interstitialFirstStartDelay", s.interstitialFirstStartDelay);
    s.interstitialStartDelay = p.value("interstitialStartDelay", s.interstitialStartDelay);
    s.interstitialShowingDelay = p.value("interstitialShowingDelay", s.interstitialShowingDelay);
    s.autoShowInterstitial = p.value("autoShowInterstitial", s.autoShowInterstitial);
    s.bannerInPlay = p.value("bannerInPlay", s.bannerInPlay);
    s.interstitialShowInterval = p.value("interstitialShowInterval", s.interstitialShowInterval);
    s.interstitialTimeout = p.value("interstitialTimeout", s.interstitialTimeout);
    s.rewardedVideoTimeout = p.value("rewardedVideoTimeout", s.rewardedVideoTimeout);
    s.interstitialReloadDelay = p.value("interstitialReloadDelay", s.interstitialReloadDelay);
    s.loadRetryDelay = p.value("loadRetryDelay", s.loadRetryDelay);
    s.closeWatchdog = p.value("closeWatchdog", s.closeWatchdog);
    for (const auto& e : j.value("entries", nlohmann::json::array())) {
      AdEntry entry;
      if (!ParseFormat(e.value("format", ""), entry.format)) return error = "an entry with an unknown format", false;
      entry.name = e.value("name", "");
      entry.unitId = e.value("unit", "");
      bool known = false;
      for (const auto& u : s.network.units) known |= u.id == entry.unitId && u.format == entry.format;
      if (!known) return error = "entry '" + entry.name + "' names no " + FormatName(entry.format) + " unit", false;
      if (s.Find(entry.format, entry.name)) return error = "entry '" + entry.name + "' twice", false;
      s.entries.push_back(std::move(entry));
    }
  } catch (const nlohmann::json::exception& e) {
    return error = e.what(), false;
  }
  out = std::move(s);
  return true;
}

bool LoadAdsSettings(const std::string& assetPath, AdsSettings& out, std::string& error) {
  std::string text;
  if (!engine::ReadWholeFile(engine::AssetPath(assetPath), text, &error)) return false;
  return ParseAdsSettings(text, out, error);
}
