#pragma once
// The authored level map: the limits of MapData and the chunk templates, each a piece of ground with
// its colours, the positions of its level buttons and its decorations, repeated in authored order.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "screens/map/map_layout.h"

struct MapDecoration {
  std::string kind;
  engine::Vec2 at;  // template units, y up from the chunk's bottom edge
  float size = 1;
};

struct MapChunkTemplate {
  std::string name;
  // Template units; every template is TEMPLATE_WIDTH wide and is scaled to the visible column.
  float height = 1600;
  engine::Color groundBottom, ground, groundTop, patch, road, roadEdge;
  std::vector<engine::Vec2> levels;  // button centres, y up from the bottom edge
  std::vector<MapDecoration> decorations;
  // Extra decorations strewn away from the road and the buttons, from a fixed seed.
  int scatterSeed = 1;
  int scatterCount = 0;
  std::vector<std::string> scatterKinds;
};

struct MapAsset {
  static constexpr float TEMPLATE_WIDTH = 1080;
  MapData data;  // chunkLevelCounts follow the templates
  std::vector<MapChunkTemplate> chunks;

  // Reads the authored file; problems are logged and a template without levels or height is dropped.
  static MapAsset Load(const std::string& assetPath = "map/map_data.json");
};
