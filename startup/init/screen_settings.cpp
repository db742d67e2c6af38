/*
 * Reads the screen settings and applies them once at start-up. The frame rate comes from the
 * display when automatic mode is on and the refresh rate is known, otherwise from the authored
 * default.
 */
#include "startup/init/screen_settings.h"

#include "engine/core/math.h"
#include "engine/data/data_file.h"
#include "engine/platform/app.h"
#include "engine/platform/screen.h"

namespace {
// Leaves out untouched on failure, so the field keeps the default from its declaration.
bool ParseRate(const engine::DataFile& f, const nlohmann::json& node, const std::string& where, const char* field,
               AllowedFrameRates& out) {
  int v = 0;
  if (!f.Read(node, where, field, v)) return false;
  if (v != 30 && v != 60 && v != 90 && v != 120) {
    f.Error(where, field, "expected one of 30, 60, 90, 120");
    return false;
  }
  // The cast is valid because each enumerator's value equals its rate, and other numbers were
  // rejected above.
  out = static_cast<AllowedFrameRates>(v);
  return true;
}
}  // namespace

int ScreenSettings::TargetFrameRate(int numerator, int denominator) const {
  // The division is done in double: 60000 / 1001 is about 59.94 and gives 60, where integer
  // division would give 59. An exact half goes to the even side, so 125 / 2 = 62.5 gives 62.
  if (setFrameRateAutomatically && numerator != 0 && denominator != 0)
    return engine::mathf::RoundToIntHalfEven(static_cast<double>(numerator) / denominator);
  return static_cast<int>(defaultFrameRate);
}

void ScreenSettings::CreateComponent() {
  engine::Screen::SetSleepTimeout(sleepTimeout);
  // Zeros stand for an unknown rate and make TargetFrameRate choose the default.
  int num = 0, den = 0;
  engine::Screen::CurrentRefreshRate(num, den);
  if (engine::App* app = engine::App::Current()) app->SetTargetFrameRate(TargetFrameRate(num, den));
}

std::unique_ptr<InitModule> ScreenSettings::FromData(const engine::DataFile& f, const nlohmann::json& node,
                                                     const std::string& where) {
  auto m = std::make_unique<ScreenSettings>();
  f.Read(node, where, "setFrameRateAutomatically", m->setFrameRateAutomatically);
  ParseRate(f, node, where, "defaultFrameRate", m->defaultFrameRate);
  ParseRate(f, node, where, "batterySaveFrameRate", m->batterySaveFrameRate);
  f.Read(node, where, "sleepTimeout", m->sleepTimeout);
  return m;
}
