/*
 * Holds the authored tween settings between FromData, which fills them, and CreateComponent, which
 * applies them.
 */
#pragma once
// Sizes the tween kit's lists and registers the authored custom easing curves.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/curve.h"
#include "startup/init/init_module.h"

namespace engine {
class DataFile;
}

class TweenInitModule : public InitModule {
 public:
  // Capacities for the update, fixed-update and late-update lists, passed to SetCapacities in this
  // order.
  int tweensUpdateCount = 300;
  int tweensFixedUpdateCount = 30;
  int tweensLateUpdateCount = 0;
  struct CustomEasing {
    // The key under which the curve is registered with engine::Ease.
    std::string name;
    engine::AnimationCurve curve;
  };
  std::vector<CustomEasing> customEasingFunctions;

  // Order 800 ranks it below the save module's 900.
  RegisterModule Info() const override { return {"Tween", true, 800}; }
  void CreateComponent() override;

  static std::unique_ptr<InitModule> FromData(const engine::DataFile& f, const nlohmann::json& node,
                                              const std::string& where);
};
