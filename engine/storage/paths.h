#pragma once
// Where the game keeps files that must survive restarts (saves, preferences).

#include <string>

namespace engine {

// The game's folder under the user's data home: $XDG_DATA_HOME/screw-puzzle, else
// ~/.local/share/screw-puzzle.
inline constexpr const char* kDataFolderName = "screw-puzzle";
// Where earlier versions kept their data, under the same data home. Its contents are moved into the
// game's folder the first time that folder is needed and does not exist yet.
inline constexpr const char* kLegacyDataFolder = "ScrewJam/ScrewsPuzzle";

// The persistent data directory, without a trailing separator; created when missing. It is the
// override when one is set, else the game's folder under the user's data home.
std::string PersistentDataPath();

// The user's data home: an absolute $XDG_DATA_HOME, else $HOME/.local/share (HOME from the password
// database when unset). Empty when neither can be found.
std::string UserDataHome();

// Makes every later PersistentDataPath() answer dir (tests, tools, the --data-dir flag); an empty dir
// goes back to the platform folder. The setting belongs to the process, like the flag it comes from,
// so it outlives runtimes.
void SetPersistentDataPath(const std::string& dir);

}  // namespace engine
