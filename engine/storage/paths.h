#pragma once
// Where the game keeps files that must survive restarts (saves, preferences).

#include <string>

namespace engine {

// Organisation and application names under which the platform's per-user data folder is found
// (on Linux: $XDG_DATA_HOME/ScrewJam/ScrewsPuzzle, else ~/.local/share/ScrewJam/ScrewsPuzzle).
inline constexpr const char* kDataOrganisation = "ScrewJam";
inline constexpr const char* kDataApplication = "ScrewsPuzzle";

// The persistent data directory, without a trailing separator; created when missing. It is the
// override when one is set, else the platform's preference folder for the game.
std::string PersistentDataPath();

// Makes every later PersistentDataPath() answer dir (tests, tools, the --data-dir flag); an empty dir
// goes back to the platform folder. The setting belongs to the process, like the flag it comes from,
// so it outlives runtimes.
void SetPersistentDataPath(const std::string& dir);

}  // namespace engine
