/*
 * Lays text out into lines of positioned glyphs and renders them to a premultiplied texture.
 * Layout does the shared work: it decodes the text to items, wraps them into lines, then sets pen
 * positions and line boxes. Measure reads sizes from that result, while RenderInto also composites
 * the glyphs in up to three passes. Both work in one LayoutState per runtime, so a layout's result
 * lasts until the next layout and must be used before then.
 */
#include "engine/ui/text_layout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/runtime_local.h"
#include "engine/ui/font_cache.h"
#include "engine/ui/rich_text.h"

namespace engine {

namespace {

// One decoded character before wrapping. Items and Placed are separate because spaces dropped at a
// wrap have an item but no place on a line.
struct Item {
  uint32_t cp = 0;
  uint32_t color = 0;  // index into the colour marks
};

struct Placed {
  uint32_t cp = 0;
  uint32_t color = 0;
  int x = 0;  // pen position from the line start
};

struct Line {
  size_t first = 0, count = 0;  // glyphs in LayoutState::placed
  int width = 0;                // the box the font library measures, without trailing spaces
  int shift = 0;                // ink left of the line start moves the whole line right (as the library does)
  int rise = 0;                 // ink above the ascent moves the whole line down
};

// Everything a layout needs, kept across layouts of one runtime.
struct LayoutState {
  std::string plain;
  std::vector<ColorMark> marks;
  std::vector<Color> stack;
  std::vector<Item> items;
  std::vector<Placed> placed;
  std::vector<Line> lines;
  std::vector<float> canvas;
  std::vector<uint8_t> premultiplied;
};

// Reads one character at i, which must be inside s, and moves i past it. The bytes c3 a9 give 3 <<
// 6 | 0x29, which is 0xe9. Malformed input gives U+FFFD and moves by one byte, so decoding goes on
// and picks up again at the next valid character.
uint32_t DecodeUtf8(const std::string& s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
  // A sequence cut off by the end of the string is treated as a bad single byte, so nothing is
  // read past the end.
  if (i + n > s.size()) n = 1;
  uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1f : n == 3 ? c & 0x0f : c & 0x07;
  for (size_t k = 1; k < n; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xc0) != 0x80) {
      n = 1;
      cp = 0xfffd;
      break;
    }
    cp = cp << 6 | (d & 0x3f);
  }
  i += n;
  return n == 1 && c >= 0x80 ? 0xfffd : cp;
}

bool IsSpace(uint32_t cp) { return cp == ' ' || cp == '\t'; }

// The box the font library measures for items [b, e) set from a pen at 0, in pixels.
int RunWidth(TTF_Font* font, const std::vector<Item>& items, size_t b, size_t e) {
  int pen = 0, left = 0, right = 0;
  for (size_t k = b; k < e; ++k) {
    // The pen counts in 64ths of a pixel, and the shift by 6 takes whole pixels: a pen of 100 is
    // at pixel 1. Keeping the fraction in the sum stops rounding errors from adding up.
    if (k > b) pen += FontCache::Kerning(font, items[k - 1].cp, items[k].cp);
    const Glyph& g = FontCache::GlyphOf(font, items[k].cp);
    left = std::min(left, (pen >> 6) + g.minX);
    right = std::max(right, (pen >> 6) + g.maxX);
    pen += g.advance;
  }
  // Ink may reach past the last advance or start left of the pen, so the box covers both the ink
  // and the pen.
  return std::max(right, pen >> 6) - left;
}

void Layout(TTF_Font* font, const std::string& text, const TextStyle& style, LayoutState& st) {
  // Colours by index: the marks of the rich text, or the one base colour.
  if (style.richText) {
    RichText::ParseInto(text, style.color, st.plain, st.marks, st.stack);
  } else {
    st.plain.assign(text);
    st.marks.clear();
    st.marks.push_back({0, style.color});
  }
  st.items.clear();
  // Marks are ordered by start and i only grows, so one index moving forward finds each
  // character's colour.
  size_t mark = 0;
  for (size_t i = 0; i < st.plain.size();) {
    while (mark + 1 < st.marks.size() && st.marks[mark + 1].start <= i) ++mark;
    uint32_t cp = DecodeUtf8(st.plain, i);
    // Dropped so that "\r\n" makes a single line break.
    if (cp == '\r') continue;
    // Tabs are spaces here, as before.
    st.items.push_back({cp == '\t' ? ' ' : cp, static_cast<uint32_t>(mark)});
  }
  st.placed.clear();
  st.lines.clear();
  st.lines.push_back({});
  const bool wrap = style.wrap && style.maxWidth > 0;
  const float maxWidth = style.maxWidth;
  int x = 0;
  // Appends items to the current line and adds their width to x. Kerning between separately placed
  // runs is not in x; the final pass over the lines puts it into the pens.
  auto place = [&](size_t b, size_t e) {
    for (size_t k = b; k < e; ++k) st.placed.push_back({st.items[k].cp, st.items[k].color, 0});
    st.lines.back().count += e - b;
    x += RunWidth(font, st.items, b, e);
  };
  auto newLine = [&] {
    // The new line begins at the next free slot in placed, so each line's glyphs stay contiguous.
    st.lines.push_back({st.placed.size(), 0, 0, 0, 0});
    x = 0;
  };
  const size_t n = st.items.size();
  for (size_t k = 0; k < n;) {
    uint32_t cp = st.items[k].cp;
    if (cp == '\n') {
      newLine();
      ++k;
      continue;
    }
    size_t e = k;
    if (IsSpace(cp)) {
      while (e < n && IsSpace(st.items[e].cp)) ++e;
      int w = RunWidth(font, st.items, k, e);
      if (wrap && x + w > maxWidth && st.lines.back().count > 0) {
        newLine();  // spaces at a wrap disappear
      } else if (!(x == 0 && st.lines.size() > 1 && wrap)) {
        place(k, e);
      }
      k = e;
      continue;
    }
    while (e < n && !IsSpace(st.items[e].cp) && st.items[e].cp != '\n') ++e;
    int w = RunWidth(font, st.items, k, e);
    // A word already at the line start stays there, since a new line would give it no more room
    // and leave an empty one behind.
    if (wrap && x + w > maxWidth && x > 0) newLine();
    if (wrap && w > maxWidth) {
      // A word wider than the line is broken between characters.
      size_t part = k;
      for (size_t c = k; c < e; ++c) {
        // The test c > part puts at least one character on each line, however narrow. With a width
        // of 50 and characters 20 wide, the third would make 60, so two go on each line.
        if (c > part && x + RunWidth(font, st.items, part, c + 1) > maxWidth) {
          place(part, c);
          newLine();
          part = c;
        }
      }
      place(part, e);
    } else {
      place(k, e);
    }
    k = e;
  }
  // Pens with kerning across the whole line, and the box the font library would measure for it.
  for (Line& line : st.lines) {
    while (line.count > 0 && IsSpace(st.placed[line.first + line.count - 1].cp)) {
      // Trailing spaces take no room, but a line of spaces only keeps them in its pen.
      bool allSpaces = true;
      for (size_t k = line.first; k < line.first + line.count; ++k) allSpaces = allSpaces && IsSpace(st.placed[k].cp);
      if (allSpaces) {
        // The line stays in the list with no glyphs, so it still takes up its height.
        line.count = 0;
        break;
      }
      --line.count;
    }
    int pen = 0, left = 0, right = 0;
    for (size_t k = line.first; k < line.first + line.count; ++k) {
      Placed& p = st.placed[k];
      if (k > line.first) pen += FontCache::Kerning(font, st.placed[k - 1].cp, p.cp);
      p.x = pen >> 6;
      const Glyph& g = FontCache::GlyphOf(font, p.cp);
      left = std::min(left, p.x + g.minX);
      right = std::max(right, p.x + g.maxX);
      // The whole line drops by its tallest excess, so its glyphs keep a common baseline.
      line.rise = std::max(line.rise, g.rise);
      pen += g.advance;
    }
    // left is at most 0. Ink starting 2 pixels before the pen gives a shift of 2 and a box 2
    // wider, so that ink stays inside the box.
    line.shift = -left;
    line.width = std::max(right, pen >> 6) - left;
  }
}

// Composites a glyph's coverage in one colour over the premultiplied float canvas.
void Composite(std::vector<float>& buf, int bw, int bh, const Glyph& g, int ox, int oy, Color color) {
  for (int y = 0; y < g.height; ++y) {
    int by = oy + y;
    if (by < 0 || by >= bh) continue;
    const uint8_t* row = g.coverage.data() + static_cast<size_t>(y) * g.width;
    for (int x = 0; x < g.width; ++x) {
      int bx = ox + x;
      // Pixels outside the canvas are clipped, and uncovered ones would change nothing.
      if (bx < 0 || bx >= bw || row[x] == 0) continue;
      float a = row[x] / 255.0f * color.a;
      float* d = &buf[(static_cast<size_t>(by) * bw + bx) * 4];
      // Source-over blending: the new colour is scaled by its alpha and the old pixel by the rest.
      // White at half coverage over opaque black gives 0.5 in each colour and alpha 0.5 + 1 * 0.5
      // = 1.
      float keep = 1 - a;
      d[0] = color.r * a + d[0] * keep;
      d[1] = color.g * a + d[1] * keep;
      d[2] = color.b * a + d[2] * keep;
      d[3] = a + d[3] * keep;
    }
  }
}

}  // namespace

// Returns false without a font and then leaves the outputs unset. Outline and shadow do not count
// towards the size.
bool TextLayout::Measure(const std::string& text, const TextStyle& style, float& width, float& height, int& lines) {
  TTF_Font* font = FontCache::Get(style.font, style.pixelSize);
  if (!font) return false;
  LayoutState& st = RuntimeLocal<LayoutState>::Get();
  Layout(font, text, style, st);
  width = 0;
  for (const Line& l : st.lines) width = std::max(width, static_cast<float>(l.width));
  float skip = TTF_FontLineSkip(font) * style.lineSpacing;
  lines = static_cast<int>(st.lines.size());
  // Lines are skip apart and the last adds a full font height: three lines with a skip of 30 and a
  // height of 28 make 88.
  height = (lines - 1) * skip + TTF_FontHeight(font);
  return true;
}

TextBlock TextLayout::Render(const std::string& text, const TextStyle& style) {
  TextBlock block;
  RenderInto(text, style, block);
  return block;
}

// Renders into a block that may hold an earlier result. The fields are reset first, and with no
// font, no text or no width the old texture is released, so callers must check for a null texture.
void TextLayout::RenderInto(const std::string& text, const TextStyle& style, TextBlock& block) {
  block.width = block.height = 0;
  block.contentOffset = {};
  block.lineCount = 0;
  TTF_Font* font = FontCache::Get(style.font, style.pixelSize);
  if (!font || text.empty()) {
    block.texture.reset();
    return;
  }
  // If the outline font cannot be had, the outline pass and its padding are left out and the text
  // is still drawn.
  TTF_Font* outlineFont = style.outline > 0 ? FontCache::Get(style.font, style.pixelSize, style.outline) : nullptr;
  LayoutState& st = RuntimeLocal<LayoutState>::Get();
  Layout(font, text, style, st);
  // Rounded so that each line starts on a whole pixel and glyphs look the same on every line.
  float skip = std::round(TTF_FontLineSkip(font) * style.lineSpacing);
  float width = 0;
  for (const Line& l : st.lines) width = std::max(width, static_cast<float>(l.width));
  block.width = width;
  block.height = (st.lines.size() - 1) * skip + TTF_FontHeight(font);
  block.lineCount = static_cast<int>(st.lines.size());
  if (width <= 0) {
    block.texture.reset();
    return;
  }
  int pad = outlineFont ? style.outline : 0;
  int sx = style.shadow ? static_cast<int>(std::lround(style.shadowOffset.x)) : 0;
  int sy = style.shadow ? static_cast<int>(std::lround(style.shadowOffset.y)) : 0;
  // A shadow to the left or above needs room before the text; one to the right or below just makes
  // the canvas larger. With an outline of 2 and sx of 3, left is 2 and a width of 100 needs 100 +
  // 4 + 3 + 1 = 108.
  int left = pad + std::max(0, -sx), top = pad + std::max(0, -sy);
  int bw = static_cast<int>(std::ceil(width)) + 2 * pad + std::abs(sx) + 1;
  int bh = static_cast<int>(std::ceil(block.height)) + 2 * pad + std::abs(sy) + 1;
  block.contentOffset = {static_cast<float>(left), static_cast<float>(top)};
  // Must be cleared to transparent, as the buffer still holds the previous render.
  st.canvas.assign(static_cast<size_t>(bw) * bh * 4, 0.0f);
  // Shadow first, then outline, then the fill, each over the last.
  enum Pass { Shadow, Outline, Fill };
  for (int pass = Shadow; pass <= Fill; ++pass) {
    if (pass == Shadow && !style.shadow) continue;
    if (pass == Outline && !outlineFont) continue;
    // With an outline on, the shadow is cast by the outlined shape, not by the thinner fill.
    TTF_Font* f = (pass == Fill || !outlineFont) ? font : outlineFont;
    // Outlined glyphs are larger by the outline on each side, so they move back by it to sit
    // around the fill.
    int shift = f == outlineFont ? -style.outline : 0;
    for (size_t li = 0; li < st.lines.size(); ++li) {
      const Line& line = st.lines[li];
      float lineX = std::round((width - line.width) * style.alignX);
      int ox = left + static_cast<int>(lineX) + line.shift + shift + (pass == Shadow ? sx : 0);
      int oy = top + static_cast<int>(li * skip) + line.rise + shift + (pass == Shadow ? sy : 0);
      for (size_t k = line.first; k < line.first + line.count; ++k) {
        const Placed& p = st.placed[k];
        const Glyph& g = FontCache::GlyphOf(f, p.cp);
        if (g.coverage.empty()) continue;
        Color fill = st.marks[p.color].color;
        Color c = pass == Shadow ? style.shadowColor : pass == Outline ? style.outlineColor : fill;
        // The outline fades with the text it surrounds, so a half-transparent run does not keep a
        // solid edge.
        if (pass == Outline) c.a *= fill.a;
        Composite(st.canvas, bw, bh, g, ox + p.x + g.x, oy + g.y, c);
      }
    }
  }
  // Rounding to bytes waits until all passes are blended, so its error enters once and not with
  // every layer.
  st.premultiplied.resize(st.canvas.size());
  for (size_t i = 0; i < st.canvas.size(); ++i)
    st.premultiplied[i] = static_cast<uint8_t>(std::lround(std::clamp(st.canvas[i], 0.0f, 1.0f) * 255.0f));
  // An existing texture is refilled rather than replaced, so a block drawn again keeps the same
  // texture object.
  if (block.texture)
    block.texture->AssignPremultiplied(bw, bh, st.premultiplied.data(), bw * 4);
  else
    block.texture = Texture::FromPremultiplied(bw, bh, st.premultiplied.data(), bw * 4);
}

}  // namespace engine
