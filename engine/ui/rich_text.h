#pragma once
// Rich-text colour tags: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=#RGB> and named colours
// (<color=red> ... </color>), nested. Unknown or malformed tags stay in the text as written.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct TextRun {
  std::string text;
  Color color;
  bool operator==(const TextRun&) const = default;
};

// Where a colour starts in the text without its tags.
struct ColorMark {
  size_t start = 0;
  Color color;
};

class RichText {
 public:
  // Splits text into runs of one colour; baseColor is used outside tags.
  static std::vector<TextRun> Parse(std::string_view text, Color baseColor);
  // The same as the text without its tags and the colour changes in it, into kept buffers (the colour
  // stack too), so that parsing a label again allocates nothing.
  static void ParseInto(std::string_view text, Color baseColor, std::string& plain, std::vector<ColorMark>& marks,
                        std::vector<Color>& stack);
  // The text without its colour tags.
  static std::string Strip(std::string_view text);
  // "#RRGGBB", "#RRGGBBAA", "#RGB" or a name (red, green, blue, white, black, yellow, orange, ...).
  static bool ParseColor(std::string_view value, Color& out);
};

}  // namespace engine
