/*
 * Builds sprites through one factory that rejects a missing texture and replaces an empty rect or
 * unusable scale with defaults.
 */
#include "engine/render/sprite.h"

#include "engine/core/log.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, Rect rect, Vec2 pivot, float pixelsPerUnit,
                                       SpriteBorder border) {
  if (!texture) {
    Log::Error("[Sprite]: cannot make a sprite without a texture");
    return nullptr;
  }
  if (rect.Empty()) rect = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
  auto s = std::make_shared<Sprite>();
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  s->pivot_ = pivot;
  // Zero or negative falls back to 100, since WorldSize and RenderTexture::DrawSprite divide by
  // this.
  s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  s->border_ = border;
  return s;
}

}  // namespace engine
