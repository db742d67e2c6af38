/*
 * Turns a type name from the authored module list into a module by looking it up in one fixed
 * table and calling that class's FromData. Create and KnownTypes both read the table, so a new
 * module type needs just one new row to be creatable and listed.
 */
#include "startup/init/module_registry.h"

#include <utility>

#include "cash_rewards/platform_account.h"
#include "economy/currency_init_module.h"
#include "lives/lives_init_module.h"
#include "startup/init/initializer_init_module.h"
#include "startup/init/screen_settings.h"
#include "startup/init/service_modules.h"
#include "startup/init/tween_init_module.h"

namespace {
struct Entry {
  const char* type;
  ModuleRegistry::Factory factory;
};

const std::vector<Entry>& Entries() {
  // Built on the first call and kept afterwards, so it does not depend on the initialization order
  // of other globals.
  static const std::vector<Entry> entries = {
      {"InitializerInitModule", &InitializerInitModule::FromData},
      {"SaveInitModule", &SaveInitModule::FromData},
      {"TweenInitModule", &TweenInitModule::FromData},
      {"AudioInitModule", &AudioInitModule::FromData},
      {"HapticInitModule", &HapticInitModule::FromData},
      {"MonetizationInitModule", &MonetizationInitModule::FromData},
      {"ScreenSettings", &ScreenSettings::FromData},
      {"CurrencyInitModule", &CurrencyInitModule::FromData},
      {"LivesInitModule", &LivesInitModule::FromData},
      {"PlatformAccountModule", &PlatformAccountModule::FromData},
  };
  return entries;
}
}  // namespace

std::unique_ptr<InitModule> ModuleRegistry::Create(const std::string& type, const engine::DataFile& file,
                                                   const nlohmann::json& node, const std::string& where) {
  for (const auto& e : Entries())
    if (type == e.type) return e.factory(file, node, where);
  return nullptr;
}

std::vector<std::string> ModuleRegistry::KnownTypes() {
  std::vector<std::string> out;
  for (const auto& e : Entries()) out.emplace_back(e.type);
  return out;
}
