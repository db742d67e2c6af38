#include "engine/storage/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
struct PathState {
  std::mutex mutex;
  std::string override;
};
PathState& CurrentPathState() {
  static PathState state;
  return state;
}

std::string HomeDir() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

bool MissingOrEmpty(const fs::path& dir) {
  std::error_code ec;
  if (!fs::exists(dir, ec)) return true;
  return fs::is_directory(dir, ec) && fs::is_empty(dir, ec);
}

// Moves the folder of earlier versions to its new place, once: only while the new folder is missing
// (or empty), so a player's newer progress is never overwritten.
void MoveLegacyFolder(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::is_directory(from, ec) || !MissingOrEmpty(to)) return;
  fs::remove(to, ec);
  fs::create_directories(to.parent_path(), ec);
  fs::rename(from, to, ec);
  if (ec) {
    // Another file system: copy next to the target, then swap it in, so a failed copy leaves no
    // half-filled folder that would stop the next attempt.
    fs::path staging = to;
    staging += ".moving";
    fs::remove_all(staging, ec);
    fs::copy(from, staging, fs::copy_options::recursive, ec);
    if (!ec) fs::rename(staging, to, ec);
    if (ec) {
      Log::Error("[Storage]: cannot move " + from.string() + " to " + to.string() + ": " + ec.message());
      fs::remove_all(staging, ec);
      return;
    }
    fs::remove_all(from, ec);
  }
  Log::Info("[Storage]: moved the saved data from " + from.string() + " to " + to.string());
  // The organisation folder above the old one goes too once nothing else lives in it.
  fs::path parent = from.parent_path();
  if (fs::is_directory(parent, ec) && fs::is_empty(parent, ec)) fs::remove(parent, ec);
}

std::string PlatformPath() {
  std::string home = UserDataHome();
  if (home.empty()) {
    Log::Error("[Storage]: no HOME or XDG_DATA_HOME, using the working directory for saves");
    return ".";
  }
  fs::path dir = fs::path(home) / kDataFolderName;
  MoveLegacyFolder(fs::path(home) / kLegacyDataFolder, dir);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) Log::Error("[Storage]: cannot create data directory " + dir.string() + ": " + ec.message());
  return dir.string();
}
}  // namespace

std::string UserDataHome() {
  // Relative values are invalid and ignored, as the XDG base directory rules say.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') {
    std::string dir = xdg;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
  }
  std::string home = HomeDir();
  if (home.empty()) return {};
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home + "/.local/share";
}

std::string PersistentDataPath() {
  std::lock_guard lock(CurrentPathState().mutex);
  std::string dir = CurrentPathState().override;
  if (dir.empty()) return PlatformPath();
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) Log::Error("[Storage]: cannot create data directory " + dir + ": " + ec.message());
  return dir;
}

void SetPersistentDataPath(const std::string& dir) {
  std::string clean = dir;
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  std::lock_guard lock(CurrentPathState().mutex);
  CurrentPathState().override = clean;
}

}  // namespace engine
