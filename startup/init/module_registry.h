#pragma once
// Maps the module type names of the authored list to the classes that read their settings.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "startup/init/init_module.h"

namespace engine {
class DataFile;
}

class ModuleRegistry {
 public:
  using Factory =
      std::function<std::unique_ptr<InitModule>(const engine::DataFile&, const nlohmann::json&, const std::string& where)>;
  // Null for an unknown type name.
  static std::unique_ptr<InitModule> Create(const std::string& type, const engine::DataFile& file,
                                            const nlohmann::json& node, const std::string& where);
  static std::vector<std::string> KnownTypes();
};
