#include "engine/ui/text_layout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/font_cache.h"
#include "engine/ui/rich_text.h"

namespace engine {

namespace {

struct Piece {
  std::string text;
  Color color;
  float x = 0;
  float width = 0;
};

struct Line {
  std::vector<Piece> pieces;
  float width = 0;  // without trailing spaces
};

float TextWidth(TTF_Font* font, const std::string& s) {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  TTF_SizeUTF8(font, s.c_str(), &w, &h);
  return static_cast<float>(w);
}

size_t Utf8Length(const std::string& s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
  return std::min(n, s.size() - i);
}

std::vector<Line> Layout(TTF_Font* font, const std::string& text, const TextStyle& style) {
  std::vector<TextRun> runs =
      style.richText ? RichText::Parse(text, style.color) : std::vector<TextRun>{{text, style.color}};
  // Tokens: words, runs of spaces and line breaks, each with its colour.
  struct Token {
    std::string text;
    Color color;
    enum { Word, Space, Break } kind;
  };
  std::vector<Token> tokens;
  for (const auto& run : runs) {
    size_t i = 0;
    const std::string& s = run.text;
    while (i < s.size()) {
      if (s[i] == '\n') {
        tokens.push_back({"", run.color, Token::Break});
        ++i;
      } else if (s[i] == ' ' || s[i] == '\t') {
        size_t j = i;
        while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
        tokens.push_back({std::string(j - i, ' '), run.color, Token::Space});
        i = j;
      } else if (s[i] == '\r') {
        ++i;
      } else {
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\n' && s[j] != '\r') ++j;
        tokens.push_back({s.substr(i, j - i), run.color, Token::Word});
        i = j;
      }
    }
  }
  std::vector<Line> lines(1);
  float x = 0;
  bool wrap = style.wrap && style.maxWidth > 0;
  auto place = [&](const std::string& t, Color c, float w) {
    Line& line = lines.back();
    line.pieces.push_back({t, c, x, w});
    x += w;
  };
  auto newLine = [&] {
    lines.emplace_back();
    x = 0;
  };
  // A word joined to the previous one with no space between (colour change inside a word) must not
  // break there.
  bool glued = false;
  for (size_t k = 0; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    if (t.kind == Token::Break) {
      newLine();
      glued = false;
      continue;
    }
    float w = TextWidth(font, t.text);
    if (t.kind == Token::Space) {
      if (wrap && x + w > style.maxWidth && !lines.back().pieces.empty()) {
        newLine();
        glued = false;
        continue;  // spaces at a wrap disappear
      }
      if (x == 0 && lines.size() > 1 && wrap) continue;
      place(t.text, t.color, w);
      glued = false;
      continue;
    }
    if (wrap && x + w > style.maxWidth && x > 0 && !glued) newLine();
    if (wrap && w > style.maxWidth) {
      // A word wider than the line is broken between characters.
      std::string part;
      for (size_t i = 0; i < t.text.size();) {
        size_t n = Utf8Length(t.text, i);
        std::string next = part + t.text.substr(i, n);
        if (!part.empty() && x + TextWidth(font, next) > style.maxWidth) {
          place(part, t.color, TextWidth(font, part));
          newLine();
          part = t.text.substr(i, n);
        } else {
          part = next;
        }
        i += n;
      }
      if (!part.empty()) place(part, t.color, TextWidth(font, part));
    } else {
      place(t.text, t.color, w);
    }
    glued = k + 1 < tokens.size() && tokens[k + 1].kind == Token::Word;
  }
  // Merge neighbours of one colour (keeps kerning) and measure lines without trailing spaces.
  for (Line& line : lines) {
    std::vector<Piece> merged;
    for (Piece& p : line.pieces) {
      if (!merged.empty() && merged.back().color == p.color) {
        merged.back().text += p.text;
      } else {
        merged.push_back(p);
      }
    }
    float cx = 0;
    for (Piece& p : merged) {
      p.x = cx;
      p.width = TextWidth(font, p.text);
      cx += p.width;
    }
    while (!merged.empty() && merged.back().text.find_first_not_of(' ') == std::string::npos) merged.pop_back();
    if (!merged.empty()) {
      Piece& last = merged.back();
      size_t end = last.text.find_last_not_of(' ');
      if (end + 1 < last.text.size()) {
        last.text.resize(end + 1);
        last.width = TextWidth(font, last.text);
      }
    }
    line.width = merged.empty() ? 0 : merged.back().x + merged.back().width;
    line.pieces = std::move(merged);
  }
  return lines;
}

// Composites a glyph coverage surface (white, straight alpha) in one colour over a premultiplied buffer.
void Composite(std::vector<float>& buf, int bw, int bh, SDL_Surface* glyphs, int ox, int oy, Color color) {
  if (!glyphs) return;
  SDL_Surface* s = glyphs->format->format == SDL_PIXELFORMAT_ARGB8888
                       ? glyphs
                       : SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!s) return;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    int by = oy + y;
    if (by < 0 || by >= bh) continue;
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      int bx = ox + x;
      if (bx < 0 || bx >= bw) continue;
      float cover = (row[x] >> 24) / 255.0f;
      if (cover <= 0) continue;
      float a = cover * color.a;
      float* d = &buf[(static_cast<size_t>(by) * bw + bx) * 4];
      float keep = 1 - a;
      d[0] = color.r * a + d[0] * keep;
      d[1] = color.g * a + d[1] * keep;
      d[2] = color.b * a + d[2] * keep;
      d[3] = a + d[3] * keep;
    }
  }
  SDL_UnlockSurface(s);
  if (s != glyphs) SDL_FreeSurface(s);
}

}  // namespace

bool TextLayout::Measure(const std::string& text, const TextStyle& style, float& width, float& height, int& lines) {
  TTF_Font* font = FontCache::Get(style.font, style.pixelSize);
  if (!font) return false;
  std::vector<Line> ls = Layout(font, text, style);
  width = 0;
  for (const Line& l : ls) width = std::max(width, l.width);
  float skip = TTF_FontLineSkip(font) * style.lineSpacing;
  lines = static_cast<int>(ls.size());
  height = (lines - 1) * skip + TTF_FontHeight(font);
  return true;
}

TextBlock TextLayout::Render(const std::string& text, const TextStyle& style) {
  TextBlock block;
  TTF_Font* font = FontCache::Get(style.font, style.pixelSize);
  if (!font || text.empty()) return block;
  TTF_Font* outlineFont = style.outline > 0 ? FontCache::Get(style.font, style.pixelSize, style.outline) : nullptr;
  std::vector<Line> lines = Layout(font, text, style);
  float skip = std::round(TTF_FontLineSkip(font) * style.lineSpacing);
  float width = 0;
  for (const Line& l : lines) width = std::max(width, l.width);
  block.width = width;
  block.height = (lines.size() - 1) * skip + TTF_FontHeight(font);
  block.lineCount = static_cast<int>(lines.size());
  if (width <= 0) return block;
  int pad = outlineFont ? style.outline : 0;
  int sx = style.shadow ? static_cast<int>(std::lround(style.shadowOffset.x)) : 0;
  int sy = style.shadow ? static_cast<int>(std::lround(style.shadowOffset.y)) : 0;
  int left = pad + std::max(0, -sx), top = pad + std::max(0, -sy);
  int bw = static_cast<int>(std::ceil(width)) + 2 * pad + std::abs(sx) + 1;
  int bh = static_cast<int>(std::ceil(block.height)) + 2 * pad + std::abs(sy) + 1;
  block.contentOffset = {static_cast<float>(left), static_cast<float>(top)};
  std::vector<float> buf(static_cast<size_t>(bw) * bh * 4, 0.0f);
  const SDL_Color white{255, 255, 255, 255};
  // Shadow first, then outline, then the fill, each over the last.
  enum Pass { Shadow, Outline, Fill };
  for (int pass = Shadow; pass <= Fill; ++pass) {
    if (pass == Shadow && !style.shadow) continue;
    if (pass == Outline && !outlineFont) continue;
    TTF_Font* f = (pass == Fill || !outlineFont) ? font : outlineFont;
    int shift = f == outlineFont ? -style.outline : 0;
    for (size_t li = 0; li < lines.size(); ++li) {
      const Line& line = lines[li];
      float lineX = std::round((width - line.width) * style.alignX);
      for (const Piece& p : line.pieces) {
        if (p.text.empty()) continue;
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, p.text.c_str(), white);
        if (!glyphs) continue;
        Color c = pass == Shadow ? style.shadowColor : pass == Outline ? style.outlineColor : p.color;
        if (pass == Outline) c.a *= p.color.a;
        int ox = left + static_cast<int>(lineX + std::round(p.x)) + shift + (pass == Shadow ? sx : 0);
        int oy = top + static_cast<int>(li * skip) + shift + (pass == Shadow ? sy : 0);
        Composite(buf, bw, bh, glyphs, ox, oy, c);
        SDL_FreeSurface(glyphs);
      }
    }
  }
  std::vector<uint8_t> premul(buf.size());
  for (size_t i = 0; i < buf.size(); ++i)
    premul[i] = static_cast<uint8_t>(std::lround(std::clamp(buf[i], 0.0f, 1.0f) * 255.0f));
  block.texture = Texture::FromPremultiplied(bw, bh, premul.data(), bw * 4);
  return block;
}

}  // namespace engine
