#pragma once
// A message for the player before (or without) the game's own screens: written to stderr and, with a
// display, shown in the system's message box.

#include <string>

namespace engine {

void ShowStartupError(const std::string& title, const std::string& text, bool headless);

}  // namespace engine
