/*
 * Builds the module list from a data file and later creates the modules in that order. Load has
 * each entry read through ModuleRegistry, and one bad entry does not stop the rest.
 */
#include "startup/init/project_init_settings.h"

#include "engine/core/log.h"
#include "engine/data/data_file.h"
#include "startup/init/module_registry.h"

void ProjectInitSettings::Init() {
  for (auto& m : modules)
    if (m) m->CreateComponent();
}

std::unique_ptr<ProjectInitSettings> ProjectInitSettings::Load(const engine::DataFile& file) {
  auto settings = std::make_unique<ProjectInitSettings>();
  // An unreadable file gives an empty list, not null, so Initializer::Awake still accepts it.
  if (!file.Ok()) return settings;
  const nlohmann::json* list = file.Array(file.Root(), "", "modules", true);
  if (!list) return settings;
  for (size_t i = 0; i < list->size(); ++i) {
    // Names the position in the file, which can differ from that in the list: if entry 1 is
    // broken, entry 2 is stored at index 1.
    std::string where = "modules[" + std::to_string(i) + "]";
    const nlohmann::json& node = (*list)[i];
    if (node.is_null()) {
      settings->modules.push_back(nullptr);
      continue;
    }
    if (!node.is_object()) {
      file.Error(where, "", std::string("expected object, got ") + engine::JsonKind(node));
      continue;
    }
    std::string type;
    if (!file.Read(node, where, "type", type, true)) continue;
    auto module = ModuleRegistry::Create(type, file, node, where);
    if (!module) {
      file.Error(where, "type", "unknown module type \"" + type + "\"");
      continue;
    }
    settings->modules.push_back(std::move(module));
  }
  return settings;
}

std::unique_ptr<ProjectInitSettings> ProjectInitSettings::LoadFile(const std::string& assetPath) {
  return Load(engine::DataFile::Load(assetPath));
}
