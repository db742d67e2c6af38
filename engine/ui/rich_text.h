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

class RichText {
 public:
  // Splits text into runs of one colour; baseColor is used outside tags.
  static std::vector<TextRun> Parse(std::string_view text, Color baseColor);
  // The text without its colour tags.
  static std::string Strip(std::string_view text);
  // "#RRGGBB", "#RRGGBBAA", "#RGB" or a name (red, green, blue, white, black, yellow, orange, ...).
  static bool ParseColor(std::string_view value, Color& out);
};

}  // namespace engine
