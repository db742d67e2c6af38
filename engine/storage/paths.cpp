#include "engine/storage/paths.h"

#include <SDL.h>

#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

namespace {
struct PathState {
  std::mutex mutex;
  std::string override;
};
PathState& State() {
  static PathState state;
  return state;
}

std::string PlatformPath() {
  // SDL creates the folder; it needs no SDL_Init.
  char* raw = SDL_GetPrefPath(kDataOrganisation, kDataApplication);
  if (!raw) {
    Log::Error(std::string("[Storage]: no preference folder (") + SDL_GetError() + "), using the working directory");
    return ".";
  }
  std::string path = raw;
  SDL_free(raw);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}
}  // namespace

std::string PersistentDataPath() {
  std::string dir;
  {
    std::lock_guard lock(State().mutex);
    dir = State().override;
  }
  if (dir.empty()) return PlatformPath();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) Log::Error("[Storage]: cannot create data directory " + dir + ": " + ec.message());
  return dir;
}

void SetPersistentDataPath(const std::string& dir) {
  std::string clean = dir;
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  std::lock_guard lock(State().mutex);
  State().override = clean;
}

}  // namespace engine
