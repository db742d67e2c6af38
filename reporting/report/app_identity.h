#pragma once
// The game as the reports name it.

#include <string>

// The game's version ("1.0.0").
std::string AppVersion();
inline std::string AppBundleId() { return "io.github.screwpuzzle.ScrewPuzzle"; }
inline std::string AppProductName() { return "ScrewPuzzle"; }
