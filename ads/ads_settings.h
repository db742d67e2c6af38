#pragma once
// The ad layer's authored settings ("settings/ads.json"): the network's app id, key and units, the
// game's entries (format + unit name -> network unit) and the placement timings.

#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/ad_network.h"

struct AdEntry {
  engine::ads::AdFormat format = engine::ads::AdFormat::Banner;
  std::string name;    // the unit name the game addresses ("", "default", "Common", ...)
  std::string unitId;  // the network's unit
};

struct AdsSettings {
  engine::ads::AdNetworkSettings network;
  std::vector<AdEntry> entries;
  bool isModuleActive = true;
  float interstitialFirstStartDelay = 40;
  float interstitialStartDelay = 40;
  float interstitialShowingDelay = 30;
  bool autoShowInterstitial = false;
  // Whether the level flow puts the banner up. Off in the shipped settings until the pages keep a strip
  // free for it: a banner over the board's buttons would take the player's taps.
  bool bannerInPlay = true;
  float interstitialShowInterval = 60;  // the "Common" interstitial's show gate
  float interstitialTimeout = 3;
  float rewardedVideoTimeout = 10;
  float interstitialReloadDelay = 30;
  float loadRetryDelay = 5;
  // Longest a full-screen ad may hold the game after the network went quiet.
  float closeWatchdog = 6;

  const AdEntry* Find(engine::ads::AdFormat format, std::string_view name) const;
};

bool ParseAdsSettings(std::string_view json, AdsSettings& out, std::string& error);
bool LoadAdsSettings(const std::string& assetPath, AdsSettings& out, std::string& error);
