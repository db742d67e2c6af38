/*
 * Turns tagged text into plain text plus a list of colour marks. ParseInto does the one pass over
 * the input, using ParseColor to decide whether an opening tag is real and a stack to return to
 * the outer colour on a closing tag. Parse cuts the plain text at the marks into runs, and Strip
 * joins those runs again and drops their colours.
 */
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {
struct Named {
  const char* name;
  // Red is in the top byte and alpha in the lowest: 0xffa500ff is 255, 165, 0, 255.
  uint32_t rgba;
};
// The names rich text knows, with their usual values.
constexpr Named kNames[] = {
    {"aqua", 0x00ffffff},   {"black", 0x000000ff},     {"blue", 0x0000ffff},   {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},   {"darkblue", 0x0000a0ff},  {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},
    {"grey", 0x808080ff},   {"gray", 0x808080ff},      {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},   {"navy", 0x000080ff},   {"olive", 0x808000ff},
    {"orange", 0xffa500ff}, {"purple", 0x800080ff},    {"red", 0xff0000ff},    {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},   {"white", 0xffffffff},     {"yellow", 0xffff00ff},
};

// Returns 0 to 15, or -1 for anything but a hex digit.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

bool RichText::ParseColor(std::string_view v, Color& out) {
  // Takes off one pair of matching quotes. The size check keeps a lone quote from pairing with
  // itself.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  if (!v.empty() && v[0] == '#') {
    std::string_view h = v.substr(1);
    if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return false;
    // All digits are checked before any is used, so a bad value leaves out untouched.
    for (char c : h)
      if (Hex(c) < 0) return false;
    // Alpha stays 1 when three or six digits give none.
    float ch[4] = {1, 1, 1, 1};
    if (h.size() <= 4) {
      // A single digit stands for itself doubled, d * 16 + d, so f80 becomes 255, 136, 0.
      for (size_t i = 0; i < h.size(); ++i) ch[i] = Hex(h[i]) * 17 / 255.0f;
    } else {
      for (size_t i = 0; i < h.size() / 2; ++i) ch[i] = (Hex(h[2 * i]) * 16 + Hex(h[2 * i + 1])) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
  }
  // Lower-cases the input alone, so the names in kNames must be in lower case.
  auto same = [v](std::string_view name) {
    return v.size() == name.size() && std::equal(v.begin(), v.end(), name.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == b;
           });
  };
  for (const auto& n : kNames)
    if (same(n.name)) {
      out = {((n.rgba >> 24) & 0xff) / 255.0f, ((n.rgba >> 16) & 0xff) / 255.0f, ((n.rgba >> 8) & 0xff) / 255.0f,
             (n.rgba & 0xff) / 255.0f};
      return true;
    }
  return false;
}

void RichText::ParseInto(std::string_view text, Color baseColor, std::string& plain, std::vector<ColorMark>& marks,
                         std::vector<Color>& stack) {
  plain.clear();
  marks.clear();
  stack.clear();
  stack.push_back(baseColor);
  auto mark = [&] {
    // A mark at this same position coloured no text, so the new one replaces it. In
    // "a<color=red></color>b" the red mark goes, and the next check then finds the base colour
    // still in force and adds nothing.
    if (!marks.empty() && marks.back().start == plain.size()) marks.pop_back();
    if (!marks.empty() && marks.back().color == stack.back()) return;
    marks.push_back({plain.size(), stack.back()});
  };
  mark();
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        Color c;
        if (tag.size() > 6 && tag.substr(0, 6) == "color=" && ParseColor(tag.substr(6), c)) {
          stack.push_back(c);
          mark();
          i = close + 1;
          continue;
        }
        // The base colour is never popped, so a closing tag without an opening one stays as text.
        if (tag == "/color" && stack.size() > 1) {
          stack.pop_back();
          mark();
          i = close + 1;
          continue;
        }
      }
    }
    // Steps one byte, not past the '>', so a real tag inside a rejected one is still found.
    plain += text[i++];
  }
  // A mark at the very end colours nothing. For empty text this removes the base mark too, leaving
  // marks empty.
  if (!marks.empty() && marks.back().start == plain.size()) marks.pop_back();
}

std::vector<TextRun> RichText::Parse(std::string_view text, Color baseColor) {
  std::string plain;
  std::vector<ColorMark> marks;
  std::vector<Color> stack;
  ParseInto(text, baseColor, plain, marks, stack);
  std::vector<TextRun> runs;
  for (size_t k = 0; k < marks.size(); ++k) {
    size_t end = k + 1 < marks.size() ? marks[k + 1].start : plain.size();
    runs.push_back({plain.substr(marks[k].start, end - marks[k].start), marks[k].color});
  }
  return runs;
}

std::string RichText::Strip(std::string_view text) {
  std::string out;
  for (const auto& r : Parse(text, Color::White())) out += r.text;
  return out;
}

}  // namespace engine
