#pragma once
// The arithmetic of the level map: which chunk holds a level, where chunks sit on screen, the
// visible column, and the springy limits of a drag. Positions are fractions of the visible height
// (0 = bottom of the screen); chunks repeat their templates in a cycle.

#include <vector>

struct MapData {
  // Level buttons on each chunk template, in authored order.
  std::vector<int> chunkLevelCounts;
  bool adjustForWideScreenes = true;
  float currentLevelVerticalOffset = 0.4f;
  float firstChunkMaxLevelVerticalOffset = 0.2f;
  float lastLevelVerticalOffset = 0.7f;
};

struct MapChunkSpan {
  int chunkId = 0;
  int templateId = 0;
  int startLevelCount = 0;
  int levelsCount = 0;
};

namespace map_layout {

// The chunk with the given id (ids count up from 0 at the bottom); empty data gives an empty span.
MapChunkSpan Chunk(const MapData& data, int chunkId);
// The chunk that holds a level index.
MapChunkSpan ChunkOfLevel(const MapData& data, int levelIndex);
// The visible column width for a camera: a 9:16 column on screens that wide or wider.
float VisibleWidth(const MapData& data, float visibleHeight, float aspect);
// World y of a chunk's centre when its bottom edge sits at position p.
float ChunkCentreY(float cameraY, float visibleHeight, float chunkHeight, float p);
// A position past a limit, damped: the excess eases out and never exceeds 0.1.
float Damp(float limit, float position, bool above);
// Where the map opens: the bottom edge of the current level's chunk, given the current level's
// height within it (fraction of the visible height).
float OpeningPosition(const MapData& data, int chunkId, float currentLevelPosition);

}  // namespace map_layout
