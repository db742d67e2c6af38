#pragma once
// The game as the reports name it.

#include <string>

#include "startup/replay/build_version.h"

inline std::string AppVersion() { return BuildVersion(); }
inline std::string AppBundleId() { return "io.github.screwpuzzle.ScrewPuzzle"; }
inline std::string AppProductName() { return "ScrewPuzzle"; }
