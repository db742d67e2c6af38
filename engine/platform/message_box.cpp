#include "engine/platform/message_box.h"

#include <SDL.h>

#include <cstdio>

namespace engine {

void ShowStartupError(const std::string& title, const std::string& text, bool headless) {
  std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  // A game started from a desktop menu has nobody reading stderr. SDL needs no SDL_Init for this.
  if (!headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

}  // namespace engine
