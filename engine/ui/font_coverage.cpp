#include "engine/ui/font_coverage.h"

#include <SDL_ttf.h>

#include "engine/platform/asset_path.h"

namespace engine {

namespace {
std::u32string Decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    int n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (n < 0 || i + static_cast<size_t>(n) >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t c = n == 0 ? b : b & (0x3F >> n);
    for (int k = 1; k <= n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(c);
    i += static_cast<size_t>(n) + 1;
  }
  return out;
}
}  // namespace

std::u32string MissingGlyphs(const std::string& fontPath, const std::string& utf8) {
  std::u32string chars = Decode(utf8);
  std::u32string missing;
  bool initialised = TTF_WasInit() > 0;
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
