#pragma once
// The ad layer's authored settings ("settings/ads.json"): the network's app id, key and units, the
// game's entries (format + unit name -> network unit) and the placement timings.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/ad_network.h"

struct AdEntry {
  engine::ads::AdFormat format = engine::ads::AdFormat::Banner;
  std::string name;       // the unit name the game addresses ("", "default", "Common", ...)
  std::string unitId;     // the network's unit (the Android placement id)
  std::string iosUnitId;  // kept for the iOS build; not read here
  float showInterval = 0;    // seconds between two shows of this entry
  bool cacheRequest = true;  // preloaded at start-up and reloaded after failures and closes
  // Banners and natives.
  bool autoShow = false;
  int width = 320, height = 50;  // banner size in points (pixels with usePixel)
  bool usePixel = false;
  int position = 1;  // 0 top, 1 bottom, 2 placed by the caller
};

// Test-mode credentials and placement ids, per platform and per ad network.
struct AdConfig {
  std::string NativeId, BannerId, InterstitialId, RewardVideoId, SplashId, RectBannerId;
};
struct AdBundleConfig {
  std::string AppId, AppKey, AdmobAppId;
  std::map<int, AdConfig> adConfigs;  // by eAdMediation
};

struct AdsSettings {
  engine::ads::AdNetworkSettings network;
  std::vector<AdEntry> entries;
  // Test mode takes the app id, key and placement ids from the bundles instead.
  bool AdTestMode = false;
  int AdPlatform = 1;   // eAdPlatform: Android
  int AdMediation = 1;  // eAdMediation: Admob
  bool IsShotDownAll = false;
  bool IsAdsDebug = false;
  std::map<int, AdBundleConfig> adBundleConfigs;  // by eAdPlatform
  bool isModuleActive = true;
  float interstitialFirstStartDelay = 40;
  float interstitialStartDelay = 40;
  float interstitialShowingDelay = 30;
  bool autoShowInterstitial = false;
  // Whether the level flow puts the banner up. Off in the shipped settings until the pages keep a strip
  // free for it: a banner over the board's buttons would take the player's taps.
  bool bannerInPlay = true;
  float interstitialTimeout = 3;
  float rewardedVideoTimeout = 10;
  // Longest a full-screen ad may hold the game after the network went quiet.
  float closeWatchdog = 6;

  const AdEntry* Find(engine::ads::AdFormat format, std::string_view name) const;
};

bool ParseAdsSettings(std::string_view json, AdsSettings& out, std::string& error);
bool LoadAdsSettings(const std::string& assetPath, AdsSettings& out, std::string& error);
