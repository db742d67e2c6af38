/*
 * Reads the module's two settings from its data node and applies them: manual loading control goes
 * to GameLoading, and the message panel is instantiated under the Initializer's object. That
 * object must be recorded before CreateComponent runs, as Initializer::Awake does.
 */
#include "startup/init/initializer_init_module.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/data_file.h"
#include "startup/init/game_loading.h"
#include "startup/init/initializer.h"
#include "startup/loading/system_message.h"

void InitializerInitModule::CreateComponent() {
  // Done before the template check, so a missing template does not cancel manual control.
  if (manualControlMode) GameLoading::EnableManualControlMode();
  if (!systemMessageTemplate) {
    engine::Log::Warning("[Initializer]: System message template isn't linked!");
    return;
  }
  engine::GameObject* panel = systemMessageTemplate->Instantiate(Initializer::InitializerObject());
  // A panel without the component is of no use to callers, so the new instance is destroyed again.
  if (!panel->GetComponent<SystemMessage>()) {
    engine::Log::Error("[Initializer]: System message template has no SystemMessage component!");
    engine::Destroy(panel);
    return;
  }
  panel->SetName(systemMessageTemplate->Name());
}

std::unique_ptr<InitModule> InitializerInitModule::FromData(const engine::DataFile& f, const nlohmann::json& node,
                                                            const std::string& where) {
  auto m = std::make_unique<InitializerInitModule>();
  f.Read(node, where, "manualControlMode", m->manualControlMode);
  std::string name;
  if (f.Read(node, where, "systemMessageTemplate", name)) {
    // Only "default" is known; another name is reported and the template stays unset, so
    // CreateComponent warns and builds no panel.
    if (name == "default")
      m->systemMessageTemplate = SystemMessageTemplate();
    else
      f.Error(where, "systemMessageTemplate", "unknown template \"" + name + "\" (the game has \"default\")");
  }
  return m;
}
