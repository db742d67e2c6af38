/*
 * Carries the settings from FromData, which fills them, to CreateComponent, which applies them.
 */
#pragma once
// The initializer's own module: manual loading control and the system-message panel.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/object_template.h"
#include "startup/init/init_module.h"

namespace engine {
class DataFile;
}

class InitializerInitModule : public InitModule {
 public:
  bool manualControlMode = false;
  engine::ObjectTemplateRef systemMessageTemplate;

  // Order 999 ranks it above the save (900) and tween (800) modules; ProjectInitSettings::Init
  // itself follows the list order.
  RegisterModule Info() const override { return {"Initializer Settings", true, 999}; }
  void CreateComponent() override;

  static std::unique_ptr<InitModule> FromData(const engine::DataFile& f, const nlohmann::json& node,
                                              const std::string& where);
};
