#pragma once
// Lays text out in lines (word wrapping, rich-text colours, alignment) and renders it to a texture at
// a real pixel size, with optional outline and drop shadow. Everything here is in pixels. Glyphs come
// from the font cache and the layout works in kept buffers, so a label whose text changes every frame
// (a count-up) lays out and renders again without allocating.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

struct TextStyle {
  std::string font;
  int pixelSize = 32;
  Color color = Color::White();
  float alignX = 0;  // 0 left, 0.5 centre, 1 right: lines inside the block
  bool wrap = true;
  float maxWidth = 0;  // wrapping width in pixels (no wrapping when 0)
  float lineSpacing = 1;
  bool richText = true;
  int outline = 0;  // pixels
  Color outlineColor = Color::Black();
  bool shadow = false;
  Vec2 shadowOffset{2, 2};  // pixels, y down
  Color shadowColor{0, 0, 0, 0.5f};
  bool operator==(const TextStyle&) const = default;
};

struct TextBlock {
  TexturePtr texture;  // null for empty text
  // Size of the glyph block (lines) without outline or shadow, and where it starts in the texture.
  float width = 0;
  float height = 0;
  Vec2 contentOffset;
  int lineCount = 0;
};

class TextLayout {
 public:
  // Measures the block the text would take (no texture); false when the font is missing.
  static bool Measure(const std::string& text, const TextStyle& style, float& width, float& height, int& lines);
  static TextBlock Render(const std::string& text, const TextStyle& style);
  // The same into block, drawing into its texture in place when it has one (the texture keeps its
  // identity and storage; only a larger text grows it).
  static void RenderInto(const std::string& text, const TextStyle& style, TextBlock& block);
};

}  // namespace engine
