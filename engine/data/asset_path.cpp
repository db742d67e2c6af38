/*
 * Turns asset-relative names into full paths under one root string, which is searched for on first
 * use and stays until SetAssetRoot replaces it.
 */
#include "engine/data/asset_path.h"

#include <filesystem>
#include <system_error>

namespace engine {

namespace {
std::string FindRoot() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Climbs from the executable's folder, so a binary in a nested build folder still finds the
    // assets. The "settings" subfolder must exist too, which passes over unrelated folders named
    // "assets".
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
      if (fs::is_directory(dir / "assets" / "settings", ec)) return (dir / "assets").string();
    }
  }
  return std::string(SCREWS_SOURCE_DIR) + "/assets";
}

std::string& Root() {
  static std::string root = FindRoot();
  return root;
}
}  // namespace

std::string AssetPath(const std::string& relative) {
  // Absolute paths bypass the root.
  if (!relative.empty() && relative.front() == '/') return relative;
  return Root() + "/" + relative;
}

const std::string& AssetRoot() { return Root(); }
void SetAssetRoot(std::string root) { Root() = std::move(root); }

}  // namespace engine
