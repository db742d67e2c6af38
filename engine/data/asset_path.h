#pragma once
// Where authored data lives: the "assets" folder next to the executable, else the source tree's.

#include <string>

namespace engine {

// Full path of a file under assets/ ("fonts/Lato-Black.ttf" → ".../assets/fonts/Lato-Black.ttf").
std::string AssetPath(const std::string& relative);
// Root folder of the assets; settable for tests and tools that bring their own data.
const std::string& AssetRoot();
void SetAssetRoot(std::string root);

}  // namespace engine
