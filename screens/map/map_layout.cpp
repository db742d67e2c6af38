/*
 * Works out the map's layout from numbers alone and keeps no state between calls. A chunk id
 * splits into a template and a number of full cycles, which gives the levels below it. The search
 * from a level to its chunk ends in that same calculation, so both directions agree.
 */
#include "screens/map/map_layout.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kMaxOverScroll = 0.1f;
constexpr float kWideAspect = 0.5625f;
}  // namespace

namespace map_layout {

MapChunkSpan Chunk(const MapData& data, int chunkId) {
  MapChunkSpan span;
  const int templates = static_cast<int>(data.chunkLevelCounts.size());
  if (templates == 0 || chunkId < 0) return span;
  int perCycle = 0;
  for (int c : data.chunkLevelCounts) perCycle += std::max(c, 0);
  span.chunkId = chunkId;
  // With counts {3, 5}, chunk 3 is template 1 in the second cycle, so it starts after 8 + 3 = 11
  // levels.
  span.templateId = chunkId % templates;
  // Whole cycles first, so a far chunk costs no more than a near one.
  span.startLevelCount = (chunkId / templates) * perCycle;
  for (int t = 0; t < span.templateId; ++t) span.startLevelCount += std::max(data.chunkLevelCounts[t], 0);
  span.levelsCount = std::max(data.chunkLevelCounts[span.templateId], 0);
  return span;
}

MapChunkSpan ChunkOfLevel(const MapData& data, int levelIndex) {
  const int templates = static_cast<int>(data.chunkLevelCounts.size());
  int perCycle = 0;
  for (int c : data.chunkLevelCounts) perCycle += std::max(c, 0);
  // A cycle without levels must stop here: the division would fail and the loop below would never
  // end.
  if (templates == 0 || perCycle == 0) return {};
  levelIndex = std::max(levelIndex, 0);
  int id = (levelIndex / perCycle) * templates;
  int sum = (levelIndex / perCycle) * perCycle;
  for (;; ++id) {
    sum += std::max(data.chunkLevelCounts[id % templates], 0);
    // With {3, 5}, level 12 begins at id 2 with sum 8; 11 is not above 12 but 16 is, so chunk 3
    // holds it.
    if (sum > levelIndex) return Chunk(data, id);
  }
}

float VisibleWidth(const MapData& data, float visibleHeight, float aspect) {
  if (data.adjustForWideScreenes && aspect >= kWideAspect) return visibleHeight * 9 * 0.0625f;
  return visibleHeight * aspect;
}

float ChunkCentreY(float cameraY, float visibleHeight, float chunkHeight, float p) {
  return cameraY + visibleHeight * p + chunkHeight * 0.5f - visibleHeight * 0.5f;
}

float Damp(float limit, float position, bool above) {
  float excess = above ? position - limit : limit - position;
  if (excess <= 0) return position;
  // Sine ease-out over the excess, so the first pixels follow the finger and the rest resist.
  float damped = kMaxOverScroll * std::sin(std::min(excess, 1.0f) * 3.14159265f * 0.5f);
  damped = std::min(damped, kMaxOverScroll);
  return above ? limit + damped : limit - damped;
}

float OpeningPosition(const MapData& data, int chunkId, float currentLevelPosition) {
  float target = data.currentLevelVerticalOffset - currentLevelPosition;
  // The first chunk may not open higher than its cap: by default 0.4 - 0.1 gives 0.3, which is
  // held to 0.2.
  if (chunkId == 0) target = std::min(target, data.firstChunkMaxLevelVerticalOffset);
  return target;
}

}  // namespace map_layout
