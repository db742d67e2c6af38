#pragma once
// Opened fonts by file, pixel size and outline width, shared by every text of the runtime; the font
// library starts with the first request and stops when the runtime is torn down. Each font's glyphs
// are rendered once, on first use, and kept: laying out and drawing text afterwards allocates nothing.

#include <cstdint>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// One rendered glyph: coverage (0..255, rows from the top) cropped to its ink, placed relative to the
// pen position (whole pixels) and the top of the line.
struct Glyph {
  int advance = 0;  // 26.6 fixed point, as the font library advances the pen
  int minX = 0, maxX = 0;  // the ink's box the library measures, from the pen position
  // How far the ink rises above the font's ascent (the library moves a line down by the most of it).
  int rise = 0;
  int x = 0, y = 0;  // where the coverage starts: from the pen position and from the line top
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;
};

class FontCache {
 public:
  static constexpr const char* kDefaultFont = "fonts/Lato-Bold.ttf";
  // Null (logged once per file) when the font cannot be opened.
  static TTF_Font* Get(const std::string& path, int pixelSize, int outline = 0);
  static size_t OpenCount();
  // The glyph of a code point in an opened font, rendered on first use.
  static const Glyph& GlyphOf(TTF_Font* font, uint32_t codePoint);
  // The pen adjustment between two neighbouring code points, 26.6 fixed point.
  static int Kerning(TTF_Font* font, uint32_t left, uint32_t right);
};

}  // namespace engine
