#pragma once
// How one plank skin looks: the finish drawn on every plank, the layer colours, and the colours of
// the screws, holes, board and background. Every skin shares the default's shapes, so colliders and
// hole sites never depend on the skin.

#include <string>
#include <vector>

#include "engine/core/math.h"

enum class PlankFinish {
  Plain,    // smooth painted planks
  Wood,     // grain lines and knots
  Metal,    // brushed lines, a hard shine and rivets
  Candy,    // diagonal sugar stripes and a glossy highlight
  Neon,     // a dark glass body inside a bright tube
  Pattern,  // each layer also carries its own pattern, not only a colour
};

// The pattern a layer carries in the pattern finish (repeating after kLayerPatternCount layers).
enum class LayerPattern { None, HorizontalStripes, Dots, DiagonalStripes, CrossHatch, VerticalStripes, Rings, Zigzag };
constexpr int kLayerPatternCount = 8;

struct PlankArtStyle {
  std::string id;
  PlankFinish finish = PlankFinish::Plain;
  engine::Color outline = engine::Color::Hex(0x5E5E5E);
  // Body gradient from the top of the sprite to its bottom (light, so the layer tint shows).
  engine::Color bodyTop = engine::Color::Hex(0xFFFFFF);
  engine::Color bodyMid = engine::Color::Hex(0xF1F1F1);
  engine::Color bodyBottom = engine::Color::Hex(0xD2D2D2);
  // Ink of the finish's marks (grain, stripes, patterns).
  engine::Color mark = engine::Color(0, 0, 0, 0.2f);
  std::vector<engine::Color> layerColors;
  engine::Color screwLight = engine::Color::Hex(0xFFFFFF);
  engine::Color screwMid = engine::Color::Hex(0xD5DAE1);
  engine::Color screwDark = engine::Color::Hex(0x7D8591);
  engine::Color screwRim = engine::Color::Hex(0x4F5661);
  engine::Color screwSlot = engine::Color::Hex(0x3A4049);
  engine::Color rimLight = engine::Color::Hex(0xE8E8E8);
  engine::Color rimDark = engine::Color::Hex(0x9A9A9A);
  engine::Color holeInner = engine::Color::Hex(0x4A3826);
  engine::Color holeOuter = engine::Color::Hex(0x1E150D);
  engine::Color holeLine = engine::Color(0.35f, 0.25f, 0.16f, 0.9f);
  engine::Color boardTop = engine::Color::Hex(0xF6EBD6);
  engine::Color boardBottom = engine::Color::Hex(0xE2CBA6);
  engine::Color boardEdge = engine::Color::Hex(0xB98F5C);
  engine::Color backTop = engine::Color::Hex(0x3A4F8C);
  engine::Color backMid = engine::Color::Hex(0x2A3970);
  engine::Color backBottom = engine::Color::Hex(0x1A2350);
};

// The art styles of the shipped skins, by id ("default", "wood", "metal", "candy", "neon",
// "clear_view"); null for an unknown id.
const PlankArtStyle* FindPlankArtStyle(const std::string& id);
const std::vector<PlankArtStyle>& PlankArtStyles();
