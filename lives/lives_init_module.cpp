/*
 * Reads the optional lives settings from a data node and starts the lives system with them.
 * Without a livesData object the module is still created, and CreateComponent logs an error
 * instead of starting.
 */
#include "lives/lives_init_module.h"

#include "engine/core/log.h"
#include "engine/data/data_file.h"

void LivesInitModule::CreateComponent() {
  if (!livesData) {
    engine::Log::Error("LivesData is not assigned in Project Init Settings");
    return;
  }
  LivesSystem::Init(*livesData);
}

std::unique_ptr<InitModule> LivesInitModule::FromData(const engine::DataFile& f, const nlohmann::json& node,
                                                      const std::string& where) {
  auto m = std::make_unique<LivesInitModule>();
  if (const nlohmann::json* d = f.Object(node, where, "livesData")) {
    LivesData data;
    f.Read(*d, where + ".livesData", "maxLivesCount", data.maxLivesCount);
    f.Read(*d, where + ".livesData", "oneLifeRestorationDuration", data.oneLifeRestorationDuration);
    // Both values are kept at 1 or more; LivesSystem::Init divides by the span, so zero must not
    // reach it.
    if (data.maxLivesCount < 1) data.maxLivesCount = 1;
    if (data.oneLifeRestorationDuration < 1) data.oneLifeRestorationDuration = 1;
    m->livesData = data;
  }
  return m;
}
