/*
 * Draws a label from a cached texture. Draw settles the font size, by search when best fit is on,
 * then fills a TextStyle in pixels and renders again if that style or the text differs from the
 * cached pair. The block is then placed in the rectangle by its alignment and drawn with the
 * label's alpha. Measuring and drawing both build their style through FillStyle, so they agree on
 * sizes and wrapping.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Text::SetOutline(Color color, float width) {
  outlineColor_ = color;
  outlineWidth_ = width > 0 ? width : 0;
}

void Text::SetShadow(Color color, Vec2 offset) {
  shadow_ = true;
  shadowColor_ = color;
  shadowOffset_ = offset;
}

void Text::SetBestFit(float minSize, float maxSize) {
  bestFitMin_ = minSize;
  bestFitMax_ = maxSize;
  fitScale_ = 0;  // search again on the next draw
}

float Text::ScaleFactor() const {
  GameObject* g = gameObject();
  Canvas* c = g ? g->GetComponentInParent<Canvas>() : nullptr;
  return c ? c->ScaleFactor() : 1.0f;
}

TextStyle Text::StyleFor(float fontSize, float scale, float rectWidth) const {
  TextStyle s;
  FillStyle(fontSize, scale, rectWidth, s);
  return s;
}

void Text::FillStyle(float fontSize, float scale, float rectWidth, TextStyle& s) const {
  if (s.font != font_) s.font = font_;
  // Rounded to whole pixels and at least 1: size 40 at scale 1.5 is 60.
  s.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
  // The texture carries the colour but not its alpha, so fades do not render again.
  s.color = color().WithAlpha(1);
  // Anchor lists its values in rows of three, so the remainder is the column: 0, 0.5 and 1 for
  // left, centre and right.
  int col = static_cast<int>(alignment_) % 3;
  s.alignX = col * 0.5f;
  s.wrap = wrap_;
  // The small addition keeps a float error from losing a pixel: 199.995 becomes 200, not 199.
  s.maxWidth = wrap_ ? std::max(1.0f, std::floor(rectWidth * scale + 0.01f)) : 0;
  s.lineSpacing = lineSpacing_;
  s.richText = richText_;
  s.outline = outlineWidth_ > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth_ * scale))) : 0;
  s.outlineColor = outlineColor_;
  s.shadow = shadow_;
  // The sign of y turns because canvas units go up and texture rows go down: {2, -2} at scale 1.5
  // is {3, 3}.
  s.shadowOffset = {shadowOffset_.x * scale, -shadowOffset_.y * scale};
  s.shadowColor = shadowColor_;
}

// Tries the largest size first, then halves the interval. From there on hi is a size that did not
// fit, and lo is one that did or the minimum, which is returned even if the text overflows at it.
float Text::FitFontSize(float scale, const Rect& rect) const {
  if (bestFitMax_ <= 0) return fontSize_;
  float lo = std::max(1.0f, bestFitMin_), hi = std::max(lo, bestFitMax_);
  auto fits = [&](float size) {
    float w = 0, h = 0;
    int lines = 0;
    FillStyle(size, scale, rect.width, fitStyle_);
    // Without a font nothing can be measured, so the size counts as fitting and the search ends at
    // once.
    if (!TextLayout::Measure(text_, fitStyle_, w, h, lines)) return true;
    return w <= rect.width * scale + 0.5f && h <= rect.height * scale + 0.5f;
  };
  if (fits(hi)) return hi;
  // Whole pixel steps keep the search short and the result stable.
  while (hi - lo > 0.5f) {
    float mid = std::floor((lo + hi) * 0.5f);
    // The rounded-down middle can equal lo, as between 10 and 11.5, and the loop would then never
    // end.
    if (mid <= lo) break;
    if (fits(mid))
      lo = mid;
    else
      hi = mid;
  }
  return lo;
}

// Uses the set font size, not the best-fit one, and lets lines run unbroken.
float Text::PreferredWidth() {
  float scale = ScaleFactor();
  TextStyle s = StyleFor(fontSize_, scale, 0);
  s.wrap = false;
  s.maxWidth = 0;
  float w = 0, h = 0;
  int lines = 0;
  if (!TextLayout::Measure(text_, s, w, h, lines)) return 0;
  return w / scale;
}

// Without a RectTransform the width is 0, so wrapped text is measured at a width of one pixel.
float Text::PreferredHeight() {
  float scale = ScaleFactor();
  auto* rt = GetComponent<RectTransform>();
  TextStyle s = StyleFor(fontSize_, scale, rt ? rt->Width() : 0);
  float w = 0, h = 0;
  int lines = 0;
  if (!TextLayout::Measure(text_, s, w, h, lines)) return 0;
  return h / scale;
}

void Text::Draw(const UiDrawContext& ctx) {
  if (text_.empty()) return;
  float scale = ctx.scaleFactor;
  const Rect& rect = ctx.localRect;
  float size = fontSize_;
  if (bestFitMax_ > 0) {
    Vec2 rs = rect.Size();
    // The search lays the text out several times, so its result is kept until one of these values
    // changes.
    if (fitText_ != text_ || fitRect_ != rs || fitScale_ != scale || fitFont_ != fontSize_) {
      fitSize_ = FitFontSize(scale, rect);
      fitText_ = text_;
      fitRect_ = rs;
      fitScale_ = scale;
      fitFont_ = fontSize_;
    }
    size = fitSize_;
  }
  drawnFontSize_ = size;
  FillStyle(size, scale, rect.width, drawStyle_);
  // With no texture, as after a failed render, each draw tries again.
  if (!block_.texture || drawStyle_ != cachedStyle_ || text_ != cachedText_) {
    TextLayout::RenderInto(text_, drawStyle_, block_);
    cachedStyle_ = drawStyle_;
    cachedText_ = text_;
    ++renderCount_;
  }
  if (!block_.texture) return;
  const Texture& tex = *block_.texture;
  // Place the glyph block (in canvas units) by the alignment, then the texture around it.
  float bw = block_.width / scale, bh = block_.height / scale;
  int col = static_cast<int>(alignment_) % 3, row = static_cast<int>(alignment_) / 3;
  float x = rect.x + (rect.width - bw) * col * 0.5f;
  float top = rect.yMax() - (rect.height - bh) * row * 0.5f;  // y up: row 0 is the top
  float tx = x - block_.contentOffset.x / scale;
  float ttop = top + block_.contentOffset.y / scale;
  float tw = tex.Width() / scale, th = tex.Height() / scale;
  Rect local{tx, ttop - th, tw, th};
  Rect src{0, 0, static_cast<float>(tex.Width()), static_cast<float>(tex.Height())};
  Color tint = Tint();
  // The texture was rendered with alpha 1, so the label's own alpha comes in here.
  tint.a *= color().a;
  Vec2 xAxis = ctx.toScreen.ApplyVector({1, 0});
  if (ctx.AxisAligned() && std::fabs(xAxis.x - scale) < 1e-3f * scale &&
      std::fabs(-ctx.toScreen.ApplyVector({0, 1}).y - scale) < 1e-3f * scale) {
    // Unscaled and unrotated: snap the texture to whole pixels so glyphs map 1:1 and stay sharp.
    Vec2 topLeft = ctx.toScreen.Apply({local.x, local.yMax()});
    Vec2 snapped{std::round(topLeft.x), std::round(topLeft.y)};
    // The rounding was done in screen pixels, so the shift is taken back to local units before it
    // is added.
    Vec2 shift = ctx.toScreen.Inverse().ApplyVector(snapped - topLeft);
    local.x += shift.x;
    local.y += shift.y;
  }
  ctx.DrawTexture(tex, src, local, tint);
}

}  // namespace engine
