/*
 * Connects authored settings to the save, audio, haptic and ad services. For each module, FromData
 * copies the node's fields over the declared defaults, and CreateComponent later passes them to
 * the service's static Init. Nothing is started while the list is being read.
 */
#include "startup/init/service_modules.h"

#include "ads/ads_manager.h"
#include "ads/ads_settings.h"
#include "engine/core/log.h"
#include "engine/data/data_file.h"
#include "framework/audio/audio_clips.h"
#include "framework/audio/audio_controller.h"
#include "framework/haptic/haptic.h"
#include "startup/save/save_controller.h"

void SaveInitModule::CreateComponent() { SaveController::Init(autoSaveDelay, cleanSaveStart, -1); }

std::unique_ptr<InitModule> SaveInitModule::FromData(const engine::DataFile& f, const nlohmann::json& node,
                                                     const std::string& where) {
  auto m = std::make_unique<SaveInitModule>();
  f.Read(node, where, "autoSaveDelay", m->autoSaveDelay);
  f.Read(node, where, "cleanSaveStart", m->cleanSaveStart);
  return m;
}

void AudioInitModule::CreateComponent() {
  AudioController::OverrideDefault3DAudioSettings(maxDistance, spread, rolloffCurve);
  // An empty path is passed on as a null clip set without trying to load a file; the pool size is
  // given either way.
  AudioController::Init(audioSettings.empty() ? nullptr : AudioClips::Load(audioSettings), audioSourcesPoolSize);
}

std::unique_ptr<InitModule> AudioInitModule::FromData(const engine::DataFile& f, const nlohmann::json& node,
                                                      const std::string& where) {
  auto m = std::make_unique<AudioInitModule>();
  f.Read(node, where, "audioSettings", m->audioSettings, true);
  f.Read(node, where, "audioSourcesPoolSize", m->audioSourcesPoolSize);
  f.Read(node, where, "maxDistance", m->maxDistance);
  f.Read(node, where, "spread", m->spread);
  // The curve is taken whole or not at all. [[0, 1], [30, 0]] gives two keys, full volume at
  // distance 0 and silence at 30.
  if (const auto* keys = f.Array(node, where, "rolloffCurve")) {
    std::vector<engine::AnimationCurve::Key> k;
    for (const auto& key : *keys) {
      if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_number()) {
        f.Error(where, "rolloffCurve", "expected [distance, volume] pairs of numbers");
        // Throws away the pairs read so far, so the check after the loop keeps the default curve
        // instead of using half of the authored one. An empty array keeps the default too.
        k.clear();
        break;
      }
      k.push_back({key[0].get<float>(), key[1].get<float>()});
    }
    if (!k.empty()) m->rolloffCurve = engine::AnimationCurve(std::move(k));
  }
  return m;
}

void HapticInitModule::CreateComponent() {
  // Switched on first so that it already applies while Init runs.
  if (verboseLogging) Haptic::EnableVerboseLogging();
  Haptic::Init();
}

std::unique_ptr<InitModule> HapticInitModule::FromData(const engine::DataFile& f, const nlohmann::json& node,
                                                       const std::string& where) {
  auto m = std::make_unique<HapticInitModule>();
  f.Read(node, where, "verboseLogging", m->verboseLogging);
  return m;
}

void MonetizationInitModule::CreateComponent() {
  // An inactive module does not even read its settings file, so a missing file causes no error
  // then.
  if (!isModuleActive) return;
  AdsSettings settings;
  std::string error;
  // On failure the reason comes back in error and is logged with the path; AdsManager::Init is not
  // called and start-up goes on with the next module.
  if (!LoadAdsSettings(adsSettings, settings, error)) {
    engine::Log::Error("[AdsManager]: Settings don't exist! " + adsSettings + ": " + error);
    return;
  }
  AdsManager::Init(settings);
}

std::unique_ptr<InitModule> MonetizationInitModule::FromData(const engine::DataFile& f, const nlohmann::json& node,
                                                             const std::string& where) {
  auto m = std::make_unique<MonetizationInitModule>();
  f.Read(node, where, "adsSettings", m->adsSettings, true);
  f.Read(node, where, "isModuleActive", m->isModuleActive);
  f.Read(node, where, "verboseLogging", m->verboseLogging);
  return m;
}
