#pragma once
// Start-up module "Lives System": brings up the lives from the authored lives data.

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "lives/lives_system.h"
#include "startup/init/init_module.h"

namespace engine {
class DataFile;
}

class LivesInitModule : public InitModule {
 public:
  // Missing when the list names no lives data.
  std::optional<LivesData> livesData;
  RegisterModule Info() const override { return {"Lives System", false, 0}; }
  void CreateComponent() override;
  static std::unique_ptr<InitModule> FromData(const engine::DataFile& f, const nlohmann::json& node,
                                              const std::string& where);
};
