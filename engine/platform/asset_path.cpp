#include "engine/platform/asset_path.h"

#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::string ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().string();
}

std::string AssetPath(const std::string& relative) {
  std::error_code ec;
  fs::path given(relative);
  if (given.is_absolute() || fs::exists(given, ec)) return relative;
  std::string exeDir = ExecutableDir();
  fs::path candidates[] = {
      fs::path(SCREWS_SOURCE_DIR) / "assets" / relative,
      fs::path(exeDir) / "assets" / relative,
      fs::path(exeDir) / relative,
  };
  for (auto& c : candidates)
    if (!exeDir.empty() || &c == &candidates[0])
      if (fs::exists(c, ec)) return c.string();
  return candidates[0].string();
}

}  // namespace engine
