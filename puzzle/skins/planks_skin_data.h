#pragma once
// One plank skin's board assets: a template per plank type, the hole, screw and board templates,
// and a sprite per plank sprite kind.

#include <memory>
#include <vector>

#include "engine/core/object_template.h"
#include "engine/render/sprite.h"
#include "puzzle/level/plank_type.h"

struct PlankData {
  PlankType type{};
  engine::ObjectTemplateRef template_;
  // Authoring aids, not read at run time.
  bool useInQuickMode = false;
  float quickModeSize = 1;
};

struct PlanksSkinData {
  std::vector<PlankData> planks;
  engine::ObjectTemplateRef plankHoleTemplate;
  engine::ObjectTemplateRef baseHoleTemplate;
  engine::ObjectTemplateRef screwTemplate;
  engine::ObjectTemplateRef backTemplate;
  // Indexed by ePlankSpriteType.
  std::vector<engine::SpritePtr> plankSprites;
  // Tint of the planks of each layer (repeating when there are more layers).
  std::vector<engine::Color> layerColors;
  // Optional sprites per layer (repeating), each indexed by ePlankSpriteType: skins whose layers differ
  // by more than their tint.
  std::vector<std::vector<engine::SpritePtr>> layerPlankSprites;
  // The pictures inside the templates, for drawing the skin outside the board (store previews).
  struct Art {
    engine::SpritePtr plankHoleRim, baseHole, screwHead, screwShadow, board, background;
  } art;

  const PlankData* GetPlankData(PlankType type) const {
    for (const auto& p : planks)
      if (p.type == type) return &p;
    return nullptr;
  }
  engine::Color LayerColor(int layer) const {
    if (layerColors.empty()) return engine::Color::White();
    return layerColors[static_cast<size_t>(layer) % layerColors.size()];
  }
  engine::SpritePtr GetPlankSprite(ePlankSpriteType type) const {
    auto i = static_cast<size_t>(type);
    return i < plankSprites.size() ? plankSprites[i] : nullptr;
  }
  // The layer's own sprite when the skin has one, else the shared one.
  engine::SpritePtr GetPlankSprite(ePlankSpriteType type, int layer) const {
    if (!layerPlankSprites.empty()) {
      const auto& row = layerPlankSprites[static_cast<size_t>(layer < 0 ? 0 : layer) % layerPlankSprites.size()];
      auto i = static_cast<size_t>(type);
      if (i < row.size() && row[i]) return row[i];
    }
    return GetPlankSprite(type);
  }
};

using PlanksSkinDataRef = std::shared_ptr<const PlanksSkinData>;
