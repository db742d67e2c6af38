#pragma once
// The plank skins' board assets: art drawn in a skin's style and a template for every plank type,
// the holes, the screw and the board. Every skin builds its planks from the same shapes, so colliders
// and hole sites are the default's in every skin.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "puzzle/skins/planks_skin_data.h"
#include "puzzle/skins/skin_style.h"

PlanksSkinDataRef BuildPlankSkin(const PlankArtStyle& style);
// Built once per runtime and style; null for an unknown style.
PlanksSkinDataRef PlankSkinByStyle(const std::string& styleId);
// A plank picture a view of the skin shows: its kind on a layer.
struct PlankSpriteUse {
  ePlankSpriteType kind;
  int layer;
};
// Only the listed plank pictures and the hole, screw and board art (a board of boardSize, no
// templates): enough to show a skin without drawing all of it. Kept once per runtime and style (the
// first call's list decides); null for an unknown style.
PlanksSkinDataRef PlankSkinArt(const std::string& styleId, const std::vector<PlankSpriteUse>& uses,
                               engine::Vec2 boardSize);
PlanksSkinDataRef DefaultPlankSkin();
// Tint of a plank on a layer in the default skin: distinct neighbouring colours, repeating after
// eight layers.
engine::Color LayerColor(int layer);
