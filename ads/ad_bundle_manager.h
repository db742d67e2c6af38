#pragma once
// Test-mode credentials and placement ids per platform and ad network (authored in the ads settings'
// "bundles"). The ad manager owns one; in test mode it initialises the network and every entry from it.

#include <map>
#include <string>

#include "ads/ads_base.h"
#include "ads/ads_settings.h"

class AdBundleManager {
 public:
  AdBundleManager() = default;
  explicit AdBundleManager(std::map<int, AdBundleConfig> configs) : adBundleConfigs(std::move(configs)) {}

  // The ad manager's bundles, or null when there is no ad manager.
  static AdBundleManager* Instance();

  const AdBundleConfig* GetAdBundleConfig(eAdPlatform platform) const;
  static const AdConfig* GetAdConfig(const AdBundleConfig* bundle, eAdMediation mediation);
  // Leaves both untouched and answers false when the platform has no bundle.
  bool GetTopAppIdAndKey(eAdPlatform platform, std::string& appId, std::string& appKey) const;
  std::string GetAdmobAppId(eAdPlatform platform) const;
  // The placement id of a format; "" for other formats or a missing bundle or network.
  std::string GetAdId(eAdPlatform platform, eAdMediation mediation, eAdsType adType) const;
  // Bundles are authored in the settings file; there is nothing to save or load at run time.
  void SaveConfig(const std::string&) {}
  void LoadConfig(const std::string&) {}

 private:
  std::map<int, AdBundleConfig> adBundleConfigs;
};
