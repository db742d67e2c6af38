#pragma once
// Screen sleep time-out and target frame rate at start-up.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "startup/init/init_module.h"

namespace engine {
class DataFile;
}

enum class AllowedFrameRates { Rate30 = 30, Rate60 = 60, Rate90 = 90, Rate120 = 120 };

class ScreenSettings : public InitModule {
 public:
  bool setFrameRateAutomatically = false;
  AllowedFrameRates defaultFrameRate = AllowedFrameRates::Rate60;
  AllowedFrameRates batterySaveFrameRate = AllowedFrameRates::Rate30;
  int sleepTimeout = -1;

  RegisterModule Info() const override { return {"Screen Settings", false, 0}; }
  void CreateComponent() override;

  // The screen's refresh rate (numerator / denominator, rounded half to even) when automatic and
  // known, else the default rate.
  int TargetFrameRate(int refreshNumerator, int refreshDenominator) const;

  static std::unique_ptr<InitModule> FromData(const engine::DataFile& f, const nlohmann::json& node,
                                              const std::string& where);
};
