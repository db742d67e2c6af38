/*
 * Decodes the text to code points and collects, once each, those a briefly opened font does not
 * provide; line breaks and tabs are skipped.
 */
#include "engine/ui/font_coverage.h"

#include <SDL_ttf.h>

#include "engine/data/utf8.h"
#include "engine/platform/asset_path.h"

namespace engine {

std::u32string MissingGlyphs(const std::string& fontPath, const std::string& utf8) {
  std::u32string chars = engine::utf8::ToUtf32(utf8);
  std::u32string missing;
  bool initialised = TTF_WasInit() > 0;
  // A library that cannot start returns the whole decoded text, repeats and line breaks included.
  if (!initialised && TTF_Init() != 0) return chars;
  TTF_Font* font = TTF_OpenFont(AssetPath(fontPath).c_str(), 16);
  for (char32_t c : chars) {
    if (c == '\n' || c == '\r' || c == '\t') continue;
    if (font && TTF_GlyphIsProvided32(font, c)) continue;
    if (missing.find(c) == std::u32string::npos) missing.push_back(c);
  }
  if (font) TTF_CloseFont(font);
  if (!initialised) TTF_Quit();
  return missing;
}

}  // namespace engine
