/*
 * Turns the settings JSON into an AdsSettings and refuses files whose parts do not fit together.
 * LoadAdsSettings reads the asset and passes its text to ParseAdsSettings, which parses the
 * network part first, then the policy, the entries, the mediation choice and the bundles. Names of
 * platforms and ad networks become their positions in the two tables here, and those numbers key
 * the bundle maps.
 */
#include "ads/ads_settings.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/platform/asset_path.h"
#include "engine/storage/file_io.h"

using namespace engine::ads;

namespace {
// The index is the stored value: iOS is 0 and Android 1, which matches the default of
// AdsSettings::AdPlatform.
const char* const kPlatforms[] = {"iOS", "Android"};
// In eAdMediation order; 20 is the engine maker's own network.
const char* const kNetworks[] = {"AdColony", "Admob",     "Apploving", "Appnext",   "Baidu",    "Chartboost", "Facebook",
                                 "Fyber",    "GDT",       "Inmobi",    "Ironsource", "KuaiShou", "Maio",       "Mintegral",
                                 "Nend",     "Ogury",     "Pangle",    "Sigmob",    "StartApp", "Tapjoy",     "EngineAds",
                                 "Vungle",   "Kidoz",     "MyTarget",  "Huawei"};
// Looks for an exact, case-sensitive match and stores its index; out is left untouched when there
// is none. "Admob" gives 1.
template <size_t N>
bool ParseKey(const char* const (&names)[N], const std::string& name, int& out) {
  for (size_t i = 0; i < N; ++i)
    if (name == names[i]) return out = static_cast<int>(i), true;
  return false;
}
}  // namespace

// The empty name is a name like the others, with no fallback to it. The pointer leads into entries
// and holds only until that vector is changed.
const AdEntry* AdsSettings::Find(AdFormat format, std::string_view name) const {
  for (const AdEntry& e : entries)
    if (e.format == format && e.name == name) return &e;
  return nullptr;
}

bool ParseAdsSettings(std::string_view text, AdsSettings& out, std::string& error) {
  // Everything is gathered in a local object, so a failure at any step leaves out as the caller
  // had it.
  AdsSettings s;
  // Must run first, because the entries below are checked against the units it reads.
  if (!ParseAdNetworkSettings(text, s.network, error)) return false;
  // With exceptions off, malformed text gives a discarded value; the first value() call on it
  // throws inside the try block and ends as an ordinary error.
  auto j = nlohmann::json::parse(text, nullptr, false);
  try {
    // A missing key keeps the default from AdsSettings, while a key with a value of the wrong type
    // throws and fails the whole parse.
    const nlohmann::json p = j.value("policy", nlohmann::json::object());
    s.isModuleActive = p.value("isModuleActive", s.isModuleActive);
    s.interstitialFirstStartDelay = p.value("interstitialFirstStartDelay", s.interstitialFirstStartDelay);
    s.interstitialStartDelay = p.value("interstitialStartDelay", s.interstitialStartDelay);
    s.interstitialShowingDelay = p.value("interstitialShowingDelay", s.interstitialShowingDelay);
    s.autoShowInterstitial = p.value("autoShowInterstitial", s.autoShowInterstitial);
    s.bannerInPlay = p.value("bannerInPlay", s.bannerInPlay);
    s.interstitialTimeout = p.value("interstitialTimeout", s.interstitialTimeout);
    s.rewardedVideoTimeout = p.value("rewardedVideoTimeout", s.rewardedVideoTimeout);
    s.closeWatchdog = p.value("closeWatchdog", s.closeWatchdog);
    const nlohmann::json entries = j.value("entries", nlohmann::json::array());
    for (const auto& e : entries) {
      AdEntry entry;
      if (!ParseFormat(e.value("format", ""), entry.format)) return error = "an entry with an unknown format", false;
      entry.name = e.value("name", "");
      entry.unitId = e.value("unit", "");
      entry.iosUnitId = e.value("iosUnit", "");
      // A negative interval counts as none: -5 becomes 0.
      entry.showInterval = std::max(0.0f, e.value("showInterval", 0.0f));
      entry.cacheRequest = e.value("cacheRequest", true);
      entry.autoShow = e.value("autoShow", false);
      entry.width = e.value("width", entry.width);
      entry.height = e.value("height", entry.height);
      entry.usePixel = e.value("usePixel", false);
      std::string position = e.value("position", "bottom");
      if (position != "top" && position != "bottom" && position != "user")
        return error = "entry '" + entry.name + "': position is top, bottom or user", false;
      // An omitted position reads as "bottom" and gives 1; "top" gives 0 and "user" gives 2.
      entry.position = position == "top" ? 0 : position == "bottom" ? 1 : 2;
      bool known = false;
      // The unit must exist and have the entry's format, so a banner entry that names an
      // interstitial unit is refused. The iOS id is not checked.
      for (const auto& u : s.network.units) known |= u.id == entry.unitId && u.format == entry.format;
      if (!known) return error = "entry '" + entry.name + "' names no " + FormatName(entry.format) + " unit", false;
      // Only the pair of format and name must be unique: "Common" may be both an interstitial and
      // a native, but not two interstitials.
      if (s.Find(entry.format, entry.name)) return error = "entry '" + entry.name + "' twice", false;
      s.entries.push_back(std::move(entry));
    }
    const nlohmann::json m = j.value("mediation", nlohmann::json::object());
    s.AdTestMode = m.value("AdTestMode", false);
    s.IsShotDownAll = m.value("IsShotDownAll", false);
    s.IsAdsDebug = m.value("IsAdsDebug", false);
    // Checked even with test mode off, so an unknown name fails the load either way.
    if (!ParseKey(kPlatforms, m.value("AdPlatform", "Android"), s.AdPlatform))
      return error = "AdPlatform is iOS or Android", false;
    if (!ParseKey(kNetworks, m.value("AdMediation", "Admob"), s.AdMediation))
      return error = "AdMediation names no ad network", false;
    // Needs a variable of its own: items() refers to the object it is called on, and before C++23
    // a temporary would be gone once the loop starts.
    const nlohmann::json bundles = j.value("bundles", nlohmann::json::object());
    for (const auto& [platformName, b] : bundles.items()) {
      int platform = 0;
      if (!ParseKey(kPlatforms, platformName, platform)) return error = "bundle for an unknown platform", false;
      AdBundleConfig bundle;
      bundle.AppId = b.value("AppId", "");
      bundle.AppKey = b.value("AppKey", "");
      bundle.AdmobAppId = b.value("AdmobAppId", "");
      const nlohmann::json configs = b.value("adConfigs", nlohmann::json::object());
      for (const auto& [networkName, c] : configs.items()) {
        int network = 0;
        if (!ParseKey(kNetworks, networkName, network)) return error = "bundle for an unknown ad network", false;
        // Filled by position, so this order must follow the field order of AdConfig; the fields
        // are all strings and a swap would still compile.
        bundle.adConfigs[network] = AdConfig{c.value("NativeId", ""),        c.value("BannerId", ""),
                                             c.value("InterstitialId", ""),  c.value("RewardVideoId", ""),
                                             c.value("SplashId", ""),        c.value("RectBannerId", "")};
      }
      s.adBundleConfigs[platform] = std::move(bundle);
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
