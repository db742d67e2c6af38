#include "engine/ui/font_cache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/platform/asset_path.h"
#include "engine/platform/runtime_local.h"

namespace engine {

namespace {
struct FontKey {
  std::string path;
  int pixelSize = 0, outline = 0;
};
struct FontKeyView {
  std::string_view path;
  int pixelSize = 0, outline = 0;
};
// Orders keys and views of keys alike, so that a font is found by a view of its path without a copy.
struct FontKeyLess {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return std::tuple<std::string_view, int, int>(a.path, a.pixelSize, a.outline) <
           std::tuple<std::string_view, int, int>(b.path, b.pixelSize, b.outline);
  }
};

struct FontState {
  bool started = false;
  // Found by a view of the path: looking a font up allocates nothing.
  std::map<FontKey, TTF_Font*, FontKeyLess> fonts;
  std::set<std::string> failed;
  std::unordered_map<TTF_Font*, std::unordered_map<uint32_t, Glyph>> glyphs;
  std::unordered_map<TTF_Font*, std::unordered_map<uint64_t, int>> kerning;
  ~FontState() {
    for (auto& [key, font] : fonts)
      if (font) TTF_CloseFont(font);
    if (started) TTF_Quit();
  }
};

void AppendUtf8(uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3f));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

int MeasuredWidth(TTF_Font* font, const std::string& s) {
  int w = 0, h = 0;
  return TTF_SizeUTF8(font, s.c_str(), &w, &h) == 0 ? w : 0;
}

// The library advances its pen in fractions of a pixel but tells whole pixels only. Runs of 64 and
// 128 of the glyph end at the same fraction, 64 advances apart: their widths differ by exactly the
// advance in 26.6 fixed point.
int MeasureAdvance(TTF_Font* font, uint32_t cp) {
  std::string one, run;
  AppendUtf8(cp, one);
  for (int i = 0; i < 64; ++i) run += one;
  int w64 = MeasuredWidth(font, run);
  run += run;
  return MeasuredWidth(font, run) - w64;
}

// The glyph as the font library draws it alone, cropped to its ink. A one-glyph surface starts at the
// pen (or at the ink, when the ink reaches left of the pen) and at the line top (or higher, when the
// ink rises above the ascent).
Glyph RenderGlyph(TTF_Font* font, uint32_t cp) {
  Glyph g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
  g.advance = MeasureAdvance(font, cp);
  g.minX = minx;
  g.maxX = maxx;
  g.rise = std::max(0, maxy - TTF_FontAscent(font));
  if (cp == ' ' || cp == '\t') return g;
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = TTF_RenderGlyph32_Blended(font, cp, white);
  if (!s) return g;
  SDL_Surface* argb =
      s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (argb) {
    SDL_LockSurface(argb);
    auto alpha = [&](int x, int y) {
      return static_cast<uint8_t>(
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch)[x] >> 24);
    };
    int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
    for (int y = 0; y < argb->h; ++y)
      for (int x = 0; x < argb->w; ++x)
        if (alpha(x, y)) {
          x0 = std::min(x0, x), x1 = std::max(x1, x);
          y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    if (x1 >= x0) {
      g.width = x1 - x0 + 1;
      g.height = y1 - y0 + 1;
      g.x = std::min(0, minx) + x0;
      g.y = y0 - g.rise;
      g.coverage.resize(static_cast<size_t>(g.width) * g.height);
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) g.coverage[static_cast<size_t>(y) * g.width + x] = alpha(x0 + x, y0 + y);
    }
    SDL_UnlockSurface(argb);
    if (argb != s) SDL_FreeSurface(argb);
  }
  SDL_FreeSurface(s);
  return g;
}
}  // namespace

TTF_Font* FontCache::Get(const std::string& path, int pixelSize, int outline) {
  auto& s = RuntimeLocal<FontState>::Get();
  if (pixelSize < 1) pixelSize = 1;
  auto it = s.fonts.find(FontKeyView{path, pixelSize, outline});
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
  s.fonts.emplace(FontKey{path, pixelSize, outline}, font);
  return font;
}

size_t FontCache::OpenCount() { return RuntimeLocal<FontState>::Get().fonts.size(); }

const Glyph& FontCache::GlyphOf(TTF_Font* font, uint32_t codePoint) {
  auto& glyphs = RuntimeLocal<FontState>::Get().glyphs[font];
  auto it = glyphs.find(codePoint);
  if (it == glyphs.end()) it = glyphs.emplace(codePoint, RenderGlyph(font, codePoint)).first;
  return it->second;
}

namespace {
// The kerning between two code points, found from the width the library measures for the pair: the
// smallest adjustment (in quarter pixels) that gives that width.
int MeasureKerning(TTF_Font* font, uint32_t a, uint32_t b) {
  std::string pair;
  AppendUtf8(a, pair);
  AppendUtf8(b, pair);
  int w = MeasuredWidth(font, pair);
  const Glyph& ga = FontCache::GlyphOf(font, a);
  const Glyph& gb = FontCache::GlyphOf(font, b);
  auto width = [&](int kerning) {
    int pb = (ga.advance + kerning) >> 6, end = (ga.advance + kerning + gb.advance) >> 6;
    int left = std::min({0, ga.minX, pb + gb.minX});
    int right = std::max({ga.maxX, pb + gb.maxX, end});
    return right - left;
  };
  if (width(0) == w) return 0;
  int limit = std::max(ga.advance, gb.advance);
  for (int k = 16; k <= limit; k += 16) {
    if (width(-k) == w) return -k;
    if (width(k) == w) return k;
  }
  return 0;
}

bool Figure(uint32_t cp) { return (cp >= '0' && cp <= '9') || cp == ':' || cp == ',' || cp == '.'; }
}  // namespace

int FontCache::Kerning(TTF_Font* font, uint32_t left, uint32_t right) {
  auto& table = RuntimeLocal<FontState>::Get().kerning[font];
  uint64_t key = static_cast<uint64_t>(left) << 32 | right;
  auto it = table.find(key);
  if (it != table.end()) return it->second;
  if (Figure(left) && Figure(right)) {
    // Timers and counters change their figures every second or frame: learn every pair of them at once.
    static constexpr char kFigures[] = "0123456789:,.";
    for (const char* p = kFigures; *p; ++p)
      for (const char* q = kFigures; *q; ++q) {
        uint64_t k = static_cast<uint64_t>(static_cast<unsigned char>(*p)) << 32 | static_cast<unsigned char>(*q);
        table.emplace(k, MeasureKerning(font, static_cast<unsigned char>(*p), static_cast<unsigned char>(*q)));
      }
    return table[key];
  }
  return table.emplace(key, MeasureKerning(font, left, right)).first->second;
}

}  // namespace engine
