#pragma once
// Sprites looked up by atlas name and sprite name.

#include <map>
#include <string>
#include <vector>

#include "engine/core/singleton_component.h"
#include "engine/render/sprite.h"

// A named set of sprites (the engine draws each sprite from its own texture, so the atlas is a lookup
// table, not a packed texture).
struct SpriteAtlas {
  std::map<std::string, engine::SpritePtr> sprites;
  engine::SpritePtr GetSprite(const std::string& name) const {
    auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : it->second;
  }
};

struct SpriteAltasData {
  std::string altasName;
  const SpriteAtlas* spriteAtlas = nullptr;
};

class SpriteAltasManager : public engine::SingletonComponent<SpriteAltasManager> {
 public:
  std::vector<SpriteAltasData> spriteAltasDatas;

  bool IsSpriteAltasVilid(const std::string& altasName) const { return GetSpriteAltas(altasName) != nullptr; }
  const SpriteAtlas* GetSpriteAltas(const std::string& altasName) const {
    for (const auto& d : spriteAltasDatas)
      if (d.altasName == altasName) return d.spriteAtlas;
    return nullptr;
  }
  engine::SpritePtr GetSprite(const std::string& altasName, const std::string& spriteName) const {
    const SpriteAtlas* a = GetSpriteAltas(altasName);
    return a ? a->GetSprite(spriteName) : nullptr;
  }
};
