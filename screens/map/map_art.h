#pragma once
// The level map's pictures: each chunk template's ground with its road and
// decorations in one picture (scrolling then only copies it), the ground under the first chunk, the
// three level-button looks, the digits of the level numbers and the marker over the current level.

#include <array>
#include <vector>

#include "engine/render/sprite.h"
#include "screens/map/map_asset.h"

namespace map_art {

// Pixels per template unit of the chunk pictures (the column is at most 1080 canvas units wide).
inline constexpr float kChunkPixelScale = 1.0f;
// Height of the ground painted under the first chunk, template units.
inline constexpr float kBottomHeight = 700;

// The road through a template's buttons, as points in template units (y up), bottom edge to top.
std::vector<engine::Vec2> RoadPoints(const MapChunkTemplate& t, int samplesPerSegment = 12);

// pixelScale: picture pixels per template unit, the screen's own (a 720-pixel column needs no 1080-wide
// picture).
engine::SpritePtr PaintChunk(const MapChunkTemplate& t, float pixelScale = kChunkPixelScale);
// The ground below the first chunk: the road's start on a little plaza, in the first template's colours.
engine::SpritePtr PaintBottom(const MapChunkTemplate& first, float pixelScale = kChunkPixelScale);

struct ButtonArt {
  engine::SpritePtr done;     // beaten: gold with three stars
  engine::SpritePtr current;  // the level to play: bright, with a glowing ring
  engine::SpritePtr locked;   // grey with a padlock
  engine::SpritePtr marker;   // the bouncing pointer over the current level
  std::array<engine::SpritePtr, 10> digits;  // white digits with a soft dark edge
};
// Painted on first use and kept for the run (one set per runtime).
const ButtonArt& Buttons();

}  // namespace map_art
