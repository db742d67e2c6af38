#pragma once
// Finds the shipped files (fonts, levels, settings, sounds) of an installed game or of a build tree.

#include <string>
#include <vector>

namespace engine {

// The folders the shipped files are looked for in, in order:
//  - the folder given to SetAssetRoot (tests and tools pointing at a checkout);
//  - assets/ next to the executable (a build tree, an unpacked archive);
//  - the data folder at its installed place relative to the executable (bin/../share/screw-puzzle),
//    so that an installed tree can be moved as a whole;
//  - the data folder under the prefix the game was built for.
std::vector<std::string> AssetRootCandidates();

// The first candidate that is a folder, or empty when there is none.
std::string AssetRoot();

// A path relative to the asset root. Absolute paths and paths that exist as given are kept. Without
// any asset root the first candidate is used, so that the caller's error names a real place, and the
// places looked in are logged once.
std::string AssetPath(const std::string& relative);

// Puts dir before every other candidate; an empty dir removes it again.
void SetAssetRoot(const std::string& dir);

// Folder of the running executable (empty when unknown).
std::string ExecutableDir();

}  // namespace engine
