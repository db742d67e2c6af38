#pragma once
// Start-up modules of the save store, the audio service and haptics.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/curve.h"
#include "startup/init/init_module.h"

namespace engine {
class DataFile;
}

class SaveInitModule : public InitModule {
 public:
  float autoSaveDelay = 5;
  bool cleanSaveStart = false;
  RegisterModule Info() const override { return {"Save Controller", true, 900}; }
  void CreateComponent() override;
  static std::unique_ptr<InitModule> FromData(const engine::DataFile& f, const nlohmann::json& node,
                                              const std::string& where);
};

class AudioInitModule : public InitModule {
 public:
  // The sound-clip set file; empty means missing, and the module stays inert with its error.
  std::string audioSettings;
  int audioSourcesPoolSize = 4;
  float maxDistance = 30;
  float spread = 180;
  engine::AnimationCurve rolloffCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
  RegisterModule Info() const override { return {"Audio Controller", true, 0}; }
  void CreateComponent() override;
  static std::unique_ptr<InitModule> FromData(const engine::DataFile& f, const nlohmann::json& node,
                                              const std::string& where);
};

class HapticInitModule : public InitModule {
 public:
  bool verboseLogging = false;
  RegisterModule Info() const override { return {"Haptic", false, 0}; }
  void CreateComponent() override;
  static std::unique_ptr<InitModule> FromData(const engine::DataFile& f, const nlohmann::json& node,
                                              const std::string& where);
};

// Starts the ad layer from its authored settings file (ids, keys, units, placement timing).
class MonetizationInitModule : public InitModule {
 public:
  std::string adsSettings = "settings/ads.json";
  bool isModuleActive = true;
  bool verboseLogging = false;
  RegisterModule Info() const override { return {"Monetization", false, 0}; }
  void CreateComponent() override;
  static std::unique_ptr<InitModule> FromData(const engine::DataFile& f, const nlohmann::json& node,
                                              const std::string& where);
};
