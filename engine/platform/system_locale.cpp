/*
 * Asks SDL for the preferred locales first and parses LANG only when that gives no language.
 */
#include "engine/platform/system_locale.h"

#include <SDL.h>

#include <cstdlib>

namespace engine {

std::string SystemLocale() {
  std::string out;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language) {
      out = locales[0].language;
      if (locales[0].country) out += std::string("-") + locales[0].country;
    }
    SDL_free(locales);
  }
  if (!out.empty()) return out;
  // "zh_TW.UTF-8" -> "zh-TW"
  const char* lang = std::getenv("LANG");
  if (!lang) return out;
  std::string s = lang;
  s = s.substr(0, s.find('.'));
  for (char& c : s)
    if (c == '_') c = '-';
  // These two name no language, so "C.UTF-8", cut to "C" above, answers empty.
  return s == "C" || s == "POSIX" ? std::string() : s;
}

}  // namespace engine
