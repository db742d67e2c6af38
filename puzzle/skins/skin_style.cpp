/*
 * Holds the table of plank looks and finds one by id. The table is built on the first call of
 * PlankArtStyles and is not changed afterwards, so the store's worker thread and the calling
 * thread can both read it. Each entry starts from the defaults in PlankArtStyle and overrides what
 * differs, so a change to a default reaches the styles that leave that field alone.
 */
#include "puzzle/skins/skin_style.h"

using engine::Color;

namespace {
// Turns 0xRRGGBB numbers into colours in the order given; the position in the list is the layer
// the colour belongs to.
std::vector<Color> Hexes(std::initializer_list<uint32_t> list) {
  std::vector<Color> out;
  for (uint32_t h : list) out.push_back(Color::Hex(h));
  return out;
}

// A style exists for the rest of the program only once it is pushed here. push_back stores a copy,
// so a field set after that call would be lost. Ids must differ, because the lookup returns the
// first match and the store's pictures are kept by id.
std::vector<PlankArtStyle> Build() {
  std::vector<PlankArtStyle> styles;

  // Sets only its id and layer colours; finish, screws, holes, board and background all come from
  // the defaults.
  PlankArtStyle plain;
  plain.id = "default";
  // Eight colours, as in every style here, the same number as kLayerPatternCount.
  plain.layerColors = Hexes({0xF4B63F, 0x52B4EC, 0xF26B63, 0x74CE63, 0xA884E6, 0xFF9A4A, 0x40CDBD, 0xF585BD});
  styles.push_back(plain);

  // Leaves holeLine at its default, which is already a brown.
  PlankArtStyle wood;
  wood.id = "wood";
  wood.finish = PlankFinish::Wood;
  wood.outline = Color::Hex(0x4A2E17);
  wood.bodyTop = Color::Hex(0xFFF3E2);
  wood.bodyMid = Color::Hex(0xF3DEC0);
  wood.bodyBottom = Color::Hex(0xD9B98E);
  // The fourth number is the opacity, so the grain is drawn at about a third of full strength and
  // the body shows through it.
  wood.mark = Color(0.33f, 0.18f, 0.06f, 0.32f);
  wood.layerColors = Hexes({0xF2C48D, 0xB97A4C, 0xE8D6A8, 0x9B5B3A, 0xD89A5B, 0xC9A77C, 0xA86B45, 0xF0B27A});
  wood.screwLight = Color::Hex(0xFFF4D6);
  wood.screwMid = Color::Hex(0xD8B46A);
  wood.screwDark = Color::Hex(0x8A6424);
  wood.screwRim = Color::Hex(0x5E4216);
  wood.screwSlot = Color::Hex(0x4A3210);
  wood.boardTop = Color::Hex(0x9C6B3F);
  wood.boardBottom = Color::Hex(0x7A4F2A);
  wood.boardEdge = Color::Hex(0x4E2F15);
  wood.backTop = Color::Hex(0x5B7F4A);
  wood.backMid = Color::Hex(0x3F6234);
  wood.backBottom = Color::Hex(0x284522);
  wood.rimLight = Color::Hex(0xF6E2C0);
  wood.rimDark = Color::Hex(0xA0703F);
  wood.holeInner = Color::Hex(0x2E1A0B);
  wood.holeOuter = Color::Hex(0x120904);
  styles.push_back(wood);

  PlankArtStyle metal;
  metal.id = "metal";
  metal.finish = PlankFinish::Metal;
  metal.outline = Color::Hex(0x2F343B);
  metal.bodyTop = Color::Hex(0xFFFFFF);
  metal.bodyMid = Color::Hex(0xDADFE5);
  metal.bodyBottom = Color::Hex(0xA9B0B9);
  // Half the opacity of the wood's marks, so the brushed lines stay faint on the pale body.
  metal.mark = Color(0.1f, 0.12f, 0.15f, 0.16f);
  metal.layerColors = Hexes({0xC9D3DE, 0xE0B35A, 0xD98A5E, 0x8FB3D9, 0xA7C98F, 0xC7A0D6, 0x9FD3CF, 0xE6C9A0});
  metal.screwLight = Color::Hex(0xFFFFFF);
  metal.screwMid = Color::Hex(0xB9C0C8);
  metal.screwDark = Color::Hex(0x5A616B);
  metal.screwRim = Color::Hex(0x2B3037);
  metal.screwSlot = Color::Hex(0x1E2227);
  metal.rimLight = Color::Hex(0xF4F6F8);
  metal.rimDark = Color::Hex(0x6E7680);
  metal.boardTop = Color::Hex(0x6C7783);
  metal.boardBottom = Color::Hex(0x4A535D);
  metal.boardEdge = Color::Hex(0x2A3037);
  metal.backTop = Color::Hex(0x2E3540);
  metal.backMid = Color::Hex(0x222831);
  metal.backBottom = Color::Hex(0x151A21);
  metal.holeInner = Color::Hex(0x1B1F24);
  metal.holeOuter = Color::Hex(0x07090B);
  metal.holeLine = Color(0.75f, 0.8f, 0.86f, 0.8f);
  styles.push_back(metal);

  PlankArtStyle candy;
  candy.id = "candy";
  candy.finish = PlankFinish::Candy;
  candy.outline = Color::Hex(0x8A3A5C);
  // A slightly darker body than the others, so the white sugar stripes still show once tinted.
  candy.bodyTop = Color::Hex(0xF2EEF0);
  candy.bodyMid = Color::Hex(0xDCD4D8);
  candy.bodyBottom = Color::Hex(0xC2B6BC);
  // Nearly opaque white, which needs the darker body above to stand out.
  candy.mark = Color(1, 1, 1, 0.9f);
  candy.layerColors = Hexes({0xFF8FB8, 0x8FD8FF, 0xFFD36E, 0xA8E890, 0xC9A2FF, 0xFFA98A, 0x7FE3D2, 0xFF7F7F});
  candy.screwLight = Color::Hex(0xFFFFFF);
  candy.screwMid = Color::Hex(0xFFB3CF);
  candy.screwDark = Color::Hex(0xD9487E);
  candy.screwRim = Color::Hex(0x9C2855);
  candy.screwSlot = Color::Hex(0xFFFFFF);
  candy.rimLight = Color::Hex(0xFFFFFF);
  candy.rimDark = Color::Hex(0xE8B4C8);
  candy.boardTop = Color::Hex(0xFFF0F6);
  candy.boardBottom = Color::Hex(0xFFD3E4);
  candy.boardEdge = Color::Hex(0xE27AA3);
  candy.backTop = Color::Hex(0x9BD7F5);
  candy.backMid = Color::Hex(0x7BB8E8);
  candy.backBottom = Color::Hex(0x6A8FD8);
  candy.holeInner = Color::Hex(0x7A3550);
  candy.holeOuter = Color::Hex(0x3E1528);
  candy.holeLine = Color(0.8f, 0.4f, 0.55f, 0.9f);
  styles.push_back(candy);

  PlankArtStyle neon;
  neon.id = "neon";
  neon.finish = PlankFinish::Neon;
  // The layer tint is laid over the whole plank sprite, so the white outline takes up the layer's
  // colour strongly while the dark body stays dark.
  neon.outline = Color::Hex(0xFFFFFF);
  neon.bodyTop = Color::Hex(0x6A6F80);
  neon.bodyMid = Color::Hex(0x4C5163);
  neon.bodyBottom = Color::Hex(0x343849);
  neon.mark = Color(1, 1, 1, 0.85f);
  neon.layerColors = Hexes({0xFF4FD8, 0x3DF5FF, 0xFFE84A, 0x6BFF6B, 0xFF7A3D, 0x9D7BFF, 0xFF4F6A, 0x4FFFC0});
  neon.screwLight = Color::Hex(0xFFFFFF);
  neon.screwMid = Color::Hex(0x9AF7FF);
  neon.screwDark = Color::Hex(0x2A8FA8);
  neon.screwRim = Color::Hex(0x0E3340);
  neon.screwSlot = Color::Hex(0x0A1A22);
  neon.rimLight = Color::Hex(0xFFFFFF);
  neon.rimDark = Color::Hex(0xBFBFBF);
  neon.boardTop = Color::Hex(0x24213F);
  neon.boardBottom = Color::Hex(0x17142C);
  neon.boardEdge = Color::Hex(0x7A5CFF);
  neon.backTop = Color::Hex(0x0E0B1E);
  neon.backMid = Color::Hex(0x090716);
  neon.backBottom = Color::Hex(0x04030B);
  neon.holeInner = Color::Hex(0x05040C);
  neon.holeOuter = Color::Hex(0x000000);
  neon.holeLine = Color(0.48f, 0.36f, 1, 0.9f);
  styles.push_back(neon);

  // Okabe and Ito's colours, which stay apart under the common colour-vision deficiencies; each layer
  // carries its own pattern as well, so no layer relies on colour alone.
  PlankArtStyle clear;
  // The body gradient is not set, so it keeps the near-white default and the layer colours come
  // through with little change.
  clear.id = "clear_view";
  clear.finish = PlankFinish::Pattern;
  clear.outline = Color::Hex(0x222222);
  clear.mark = Color(0.05f, 0.05f, 0.05f, 0.55f);
  // The first seven are from that palette. Its eighth colour is black, and the grey here stands in
  // its place; on a black layer the near-black marks and outline would not show.
  clear.layerColors = Hexes({0xE69F00, 0x56B4E9, 0x009E73, 0xF0E442, 0x0072B2, 0xD55E00, 0xCC79A7, 0xBBBBBB});
  clear.screwLight = Color::Hex(0xFFFFFF);
  clear.screwMid = Color::Hex(0xE4E4E4);
  clear.screwDark = Color::Hex(0x6A6A6A);
  clear.screwRim = Color::Hex(0x111111);
  clear.screwSlot = Color::Hex(0x111111);
  clear.rimLight = Color::Hex(0xFFFFFF);
  clear.rimDark = Color::Hex(0x6E6E6E);
  clear.holeInner = Color::Hex(0x262626);
  clear.holeOuter = Color::Hex(0x000000);
  clear.holeLine = Color(1, 1, 1, 0.9f);
  clear.boardTop = Color::Hex(0xF4F4F4);
  clear.boardBottom = Color::Hex(0xDEDEDE);
  clear.boardEdge = Color::Hex(0x5A5A5A);
  clear.backTop = Color::Hex(0x3C3C46);
  clear.backMid = Color::Hex(0x2C2C34);
  clear.backBottom = Color::Hex(0x1C1C22);
  styles.push_back(clear);
  return styles;
}
}  // namespace

const std::vector<PlankArtStyle>& PlankArtStyles() {
  // C++ runs this initialisation once even if two threads arrive together. The vector never grows
  // after that, so references to it and pointers to its entries stay valid until the program ends.
  static const std::vector<PlankArtStyle> styles = Build();
  return styles;
}

// Compares ids exactly, case included, so "Wood" finds nothing. The pointer refers to an entry of
// the shared table and must not be deleted; callers such as PrepareStorePictures use null as the
// test for an unknown style.
const PlankArtStyle* FindPlankArtStyle(const std::string& id) {
  for (const auto& s : PlankArtStyles())
    if (s.id == id) return &s;
  return nullptr;
}
