#pragma once
// The authored list of start-up modules.

#include <memory>
#include <string>
#include <vector>

#include "startup/init/init_module.h"

namespace engine {
class DataFile;
}

class ProjectInitSettings {
 public:
  std::vector<std::unique_ptr<InitModule>> modules;

  const std::vector<std::unique_ptr<InitModule>>& Modules() const { return modules; }
  // Creates every module in list order (null entries are skipped).
  void Init();

  // Builds the list from the authored file; unknown or broken entries are logged and left out.
  static std::unique_ptr<ProjectInitSettings> Load(const engine::DataFile& file);
  static std::unique_ptr<ProjectInitSettings> LoadFile(const std::string& assetPath);
};
