#pragma once
// Simulated colour-vision deficiencies (Machado, Oliveira and Fernandes 2009, full severity) over
// pictures, and a test of whether two pictures of plank layers can still be told apart.

#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "puzzle/skins/planks_skin_data.h"

namespace colour_vision {

enum class Deficiency { Protanopia, Deuteranopia };
const char* Name(Deficiency d);

// The picture as a viewer with the deficiency sees it (alpha kept).
engine::TexturePtr Simulate(const engine::Texture& picture, Deficiency d);

// How far apart two same-sized pictures look: colourDistance is the CIE76 distance between their mean
// colours (over pixels both cover), patternDistance the mean difference of their lightness about its
// own mean, in L* units (a pattern that one has and the other lacks shows here, whatever the colours).
struct Separation {
  float colourDistance = 0;
  float patternDistance = 0;
};
Separation Compare(const engine::Texture& a, const engine::Texture& b);

// Told apart when the colours differ clearly or the patterns do.
constexpr float kMinColourDistance = 12;
constexpr float kMinPatternDistance = 4;
inline bool Distinguishable(const Separation& s) {
  return s.colourDistance >= kMinColourDistance || s.patternDistance >= kMinPatternDistance;
}

// One layer's look in a plank skin: a square plank in the layer's sprite and tint, as the board draws
// it.
engine::TexturePtr LayerTile(const PlanksSkinData& skin, int layer);

}  // namespace colour_vision
