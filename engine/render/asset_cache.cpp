/*
 * Answers texture and sprite requests from two maps held per runtime, loading on the first request
 * only. LoadSprite goes through LoadTexture, so sprites with different settings on one path share
 * its texture.
 */
#include "engine/render/asset_cache.h"

#include <map>
#include <tuple>
#include <unordered_map>

#include "engine/platform/asset_path.h"
#include "engine/platform/runtime_local.h"

namespace engine {

namespace {
struct AssetState {
  std::unordered_map<std::string, TexturePtr> textures;  // null entries remember failures
  std::map<std::tuple<std::string, float, float, float, float, float, float, float>, SpritePtr> sprites;
};
AssetState& CurrentAssetState() { return RuntimeLocal<AssetState>::Get(); }
}  // namespace

TexturePtr Assets::LoadTexture(const std::string& path) {
  auto& s = CurrentAssetState();
  auto it = s.textures.find(path);
  if (it != s.textures.end()) return it->second;
  TexturePtr t = Texture::Load(AssetPath(path));
  // Stored even when null, so a missing file is not read again until Clear.
  s.textures[path] = t;
  return t;
}

SpritePtr Assets::LoadSprite(const std::string& path, float pixelsPerUnit, Vec2 pivot, SpriteBorder border) {
  // Every setting that shapes the sprite is part of the key; leaving one out would hand back a
  // sprite made with other settings.
  auto key = std::make_tuple(path, pixelsPerUnit, pivot.x, pivot.y, border.left, border.bottom, border.right,
                             border.top);
  auto& s = CurrentAssetState();
  auto it = s.sprites.find(key);
  if (it != s.sprites.end()) return it->second;
  TexturePtr t = LoadTexture(path);
  SpritePtr sprite = t ? Sprite::Create(t, {}, pivot, pixelsPerUnit, border) : nullptr;
  if (sprite) s.sprites[key] = sprite;
  return sprite;
}

void Assets::Clear() {
  CurrentAssetState().textures.clear();
  CurrentAssetState().sprites.clear();
}

// Paths that failed to load count too.
size_t Assets::Count() { return CurrentAssetState().textures.size(); }

}  // namespace engine
