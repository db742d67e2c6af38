/*
 * Turns a relative file name into a path under the first data folder that exists. AssetPath asks
 * AssetRoot, which walks the candidates afresh on each call, so a folder that appears later is
 * found. The folder set by SetAssetRoot and the report-once flag are shared by all threads.
 */
#include "engine/platform/asset_path.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/log.h"

// Both come from the install rules; the defaults describe a /usr/local install.
#ifndef SCREWS_RELATIVE_DATA_DIR
#define SCREWS_RELATIVE_DATA_DIR "../share/screw-puzzle"
#endif
#ifndef SCREWS_INSTALL_DATA_DIR
#define SCREWS_INSTALL_DATA_DIR "/usr/local/share/screw-puzzle"
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {
// The mutex guards root; the flag is atomic because AssetPath changes it without the lock.
struct RootState {
  std::mutex mutex;
  std::string root;
  std::atomic<bool> reportedMissing{false};
};
// Built on first use, so it is ready even for calls made during static initialisation.
RootState& CurrentRootState() {
  static RootState state;
  return state;
}
}  // namespace

std::string ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().string();
}

std::vector<std::string> AssetRootCandidates() {
  std::vector<std::string> roots;
  {
    // The lock covers only the copy of the root and is released before the paths are built.
    std::lock_guard lock(CurrentRootState().mutex);
    if (!CurrentRootState().root.empty()) roots.push_back(CurrentRootState().root);
  }
  std::string exeDir = ExecutableDir();
  if (!exeDir.empty()) {
    roots.push_back((fs::path(exeDir) / "assets").string());
    // Normalising removes the dots by text alone: /opt/game/bin becomes
    // /opt/game/share/screw-puzzle with the default setting.
    roots.push_back((fs::path(exeDir) / SCREWS_RELATIVE_DATA_DIR).lexically_normal().string());
  }
  roots.push_back(SCREWS_INSTALL_DATA_DIR);
  return roots;
}

std::string AssetRoot() {
  std::error_code ec;
  // With an error code, a folder that cannot be examined counts as absent instead of throwing.
  for (const std::string& root : AssetRootCandidates())
    if (fs::is_directory(root, ec)) return root;
  return {};
}

std::string AssetPath(const std::string& relative) {
  std::error_code ec;
  fs::path given(relative);
  // A relative path is tested against the working directory first, so a file there wins over the
  // asset root.
  if (given.is_absolute() || fs::exists(given, ec)) return relative;
  std::string root = AssetRoot();
  if (root.empty()) {
    std::vector<std::string> looked = AssetRootCandidates();
    // The exchange lets exactly one caller log, even when several threads fail together.
    if (!CurrentRootState().reportedMissing.exchange(true)) {
      std::string list;
      for (const std::string& c : looked) list += "\n  " + c;
      Log::Error("[Assets]: the game's data folder is missing; looked in:" + list);
    }
    // The list is never empty, because the install folder is always added.
    root = looked.front();
  }
  return (fs::path(root) / relative).string();
}

void SetAssetRoot(const std::string& dir) {
  // "/data//" becomes "/data", while a lone "/" is kept.
  std::string clean = dir;
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  std::lock_guard lock(CurrentRootState().mutex);
  CurrentRootState().root = clean;
  // A new root earns a new report if it is missing as well.
  CurrentRootState().reportedMissing = false;
}

}  // namespace engine
