#pragma once
// A text label. Sizes are canvas units; glyphs are rendered at the real pixel size of the canvas scale,
// so text stays crisp at any window size. The rendered texture is cached and made again only when the
// text, font, size, colour (not its alpha), wrapping width or effects change.

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Text : public Graphic {
 public:
  enum class Anchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

  const std::string& text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }
  // A font file under the assets folder (or any path), e.g. "fonts/Lato-Black.ttf".
  const std::string& font() const { return font_; }
  void SetFont(std::string path) { font_ = std::move(path); }
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size) { fontSize_ = size > 0 ? size : 1; }
  Anchor Alignment() const { return alignment_; }
  void SetAlignment(Anchor a) { alignment_ = a; }
  // Wraps lines at the rectangle's width (else lines run past it).
  bool Wrap() const { return wrap_; }
  void SetWrap(bool w) { wrap_ = w; }
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s) { lineSpacing_ = s > 0 ? s : 1; }
  bool RichTextEnabled() const { return richText_; }
  void SetRichText(bool v) { richText_ = v; }
  // Outline width in canvas units (0 turns it off).
  void SetOutline(Color color, float width);
  void SetShadow(Color color, Vec2 offset);  // offset in canvas units, y up
  void ClearShadow() { shadow_ = false; }
  // Shrinks the font (down to minSize) until the text fits the rectangle; maxSize <= 0 turns it off.
  void SetBestFit(float minSize, float maxSize);

  // Width and height the text needs unwrapped (width) and wrapped at the rect (height), canvas units.
  float PreferredWidth();
  float PreferredHeight();

  void Draw(const UiDrawContext& context) override;

  // Times the texture was rendered (tests check the cache).
  int RenderCount() const { return renderCount_; }
  const Texture* CachedTexture() const { return block_.texture.get(); }
  // The font size used by the last draw (differs from FontSize with best fit).
  float DrawnFontSize() const { return drawnFontSize_; }

 private:
  float ScaleFactor() const;
  TextStyle StyleFor(float fontSize, float scale, float rectWidth) const;
  // The same into s, reusing its storage (drawing does this every frame).
  void FillStyle(float fontSize, float scale, float rectWidth, TextStyle& s) const;
  float FitFontSize(float scale, const Rect& rect) const;

  std::string text_;
  std::string font_ = "fonts/Lato-Bold.ttf";
  float fontSize_ = 40;
  Anchor alignment_ = Anchor::UpperLeft;
  bool wrap_ = true;
  float lineSpacing_ = 1;
  bool richText_ = true;
  Color outlineColor_ = Color::Black();
  float outlineWidth_ = 0;
  bool shadow_ = false;
  Color shadowColor_{0, 0, 0, 0.5f};
  Vec2 shadowOffset_{2, -2};
  float bestFitMin_ = 0;
  float bestFitMax_ = 0;

  // Best-fit result for the text, rectangle and scale it was found for.
  std::string fitText_;
  Vec2 fitRect_;
  float fitScale_ = 0;
  float fitSize_ = 0;
  float fitFont_ = 0;
  std::string cachedText_;
  TextStyle cachedStyle_;
  TextStyle drawStyle_;
  mutable TextStyle fitStyle_;  // the best-fit search's, kept so that searching allocates nothing
  TextBlock block_;
  int renderCount_ = 0;
  float drawnFontSize_ = 0;
};

}  // namespace engine
