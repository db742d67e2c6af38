/*
 * Stretches the chosen texture window over the element's rectangle, or fills it with plain colour
 * when there is no texture.
 */
#include "engine/ui/raw_image.h"

namespace engine {

void RawImage::Draw(const UiDrawContext& ctx) {
  if (!texture_) {
    ctx.FillRect(ctx.localRect, DrawColor());
    return;
  }
  float w = static_cast<float>(texture_->Width()), h = static_cast<float>(texture_->Height());
  // Texture rows run downwards, so the window's top edge gives src.y.
  Rect src{uvRect_.x * w, (1 - uvRect_.yMax()) * h, uvRect_.width * w, uvRect_.height * h};
  ctx.DrawTexture(*texture_, src, ctx.localRect, DrawColor());
}

}  // namespace engine
