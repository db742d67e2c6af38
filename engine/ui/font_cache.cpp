#include "engine/ui/font_cache.h"

#include <SDL_ttf.h>

#include <map>
#include <set>
#include <tuple>

#include "engine/core/log.h"
#include "engine/platform/asset_path.h"
#include "engine/platform/runtime_local.h"

namespace engine {

namespace {
struct FontState {
  bool started = false;
  std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;
  std::set<std::string> failed;
  ~FontState() {
    for (auto& [key, font] : fonts)
      if (font) TTF_CloseFont(font);
    if (started) TTF_Quit();
  }
};
}  // namespace

TTF_Font* FontCache::Get(const std::string& path, int pixelSize, int outline) {
  auto& s = RuntimeLocal<FontState>::Get();
  if (pixelSize < 1) pixelSize = 1;
  auto key = std::make_tuple(path, pixelSize, outline);
  auto it = s.fonts.find(key);
  if (it != s.fonts.end()) return it->second;
  if (s.failed.count(path)) return nullptr;
  if (!s.started) {
    if (TTF_Init() != 0) {
      Log::Error(std::string("[Text]: cannot start the font library: ") + TTF_GetError());
      s.failed.insert(path);
      return nullptr;
    }
    s.started = true;
  }
  std::string file = AssetPath(path);
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
  if (!font) {
    Log::Error("[Text]: cannot open font " + file + ": " + TTF_GetError());
    s.failed.insert(path);
    return nullptr;
  }
  // Light hinting keeps stems sharp without distorting the shapes at small sizes.
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  TTF_SetFontKerning(font, 1);
  if (outline > 0) TTF_SetFontOutline(font, outline);
  s.fonts[key] = font;
  return font;
}

size_t FontCache::OpenCount() { return RuntimeLocal<FontState>::Get().fonts.size(); }

}  // namespace engine
