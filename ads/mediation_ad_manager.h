#pragma once
// The game's side of the mediation network: one wrapper per authored entry (format + unit name) that
// preloads, retries a failed load, reloads after a show, gates interstitials by their interval, and
// turns the network's callbacks into exactly one answer per show. While a full-screen ad is up the
// game's time scale is 0; a network that goes quiet after its ad left the screen cannot hold the game.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_settings.h"

// Holds the game's time scale at 0 while anything that covers it (a full-screen ad, the ad lock
// screen) is up, and gives the old scale back when the last one goes.
class AdPause {
 public:
  static void Acquire();
  static void Release();
  static bool Held();
};

class MediationAdManager {
 public:
  using ShowCallback = std::function<void(bool rewarded, const engine::ads::AdInfo* info)>;

  // The runtime's manager once AdsManager created it, else null.
  static MediationAdManager* Instance();
  static MediationAdManager& Create(AdsSettings settings);
  static void Destroy();

  // Initialises the network with the authored app id and key, asks consent and location, and
  // preloads every entry.
  void InitAdsManager();
  bool IsInitialized() const;
  const AdsSettings& Settings() const { return settings_; }

  bool IsReady(engine::ads::AdFormat format, const std::string& name) const;
  void Load(engine::ads::AdFormat format, const std::string& name);
  // Interstitial, rewarded and splash: shows a ready entry and answers false when it is not ready or
  // its interval refuses it (then no callback comes). The callback runs once, when the ad is over.
  bool ShowFullScreen(engine::ads::AdFormat format, const std::string& name, const std::string& scene,
                      ShowCallback callback);
  // Banners and natives: shown once loaded and kept until hidden.
  void ShowBanner(engine::ads::AdFormat format, const std::string& name, const std::string& scene = {});
  void HideBanner(engine::ads::AdFormat format, const std::string& name);
  bool IsShowing(engine::ads::AdFormat format, const std::string& name) const;
  bool IsFullScreenActive() const;

  // "UserConsent" is kept in the preferences: 1 accepted, 0 refused, missing when never asked.
  bool UserConsentWasSet() const;
  void SetUserConsent(bool accept);

  // Loaded callback of one entry (the loading screen waits on the splash this way).
  void SetLoadedListener(engine::ads::AdFormat format, const std::string& name, std::function<void()> fn);

  void Tick(float unscaledDt);
  // What the layer did, newest last (loads, fills, shows, closes, rewards, revenue).
  const std::vector<std::string>& Log() const { return log_; }

 private:
  struct Wrapper;
  explicit MediationAdManager(AdsSettings settings);
  Wrapper* Find(engine::ads::AdFormat format, const std::string& name);
  const Wrapper* Find(engine::ads::AdFormat format, const std::string& name) const;
  Wrapper* ByUnit(const std::string& unitId);
  void Resolve(Wrapper& w, bool rewarded, const engine::ads::AdInfo* info);
  void Write(std::string line);
  friend struct std::default_delete<MediationAdManager>;

  AdsSettings settings_;
  std::vector<std::unique_ptr<Wrapper>> wrappers_;
  std::vector<std::string> log_;
  double time_ = 0;
};
