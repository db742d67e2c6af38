#pragma once
// Finds shipped files (fonts, images) whether the game runs from the build tree or an installed copy.

#include <string>

namespace engine {

// Resolves a path relative to the assets folder: the source tree's assets/ first, then assets/ next to
// the executable, then the executable's folder. Absolute paths and paths that exist as given are kept.
// Answers the first candidate that exists, else the source-tree candidate (so the caller's log names it).
std::string AssetPath(const std::string& relative);

// Folder of the running executable (empty when unknown).
std::string ExecutableDir();

}  // namespace engine
