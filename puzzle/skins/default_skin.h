#pragma once
// The plank skins' board assets: art drawn in a skin's style and a template for every plank type,
// the holes, the screw and the board. Every skin builds its planks from the same shapes, so colliders
// and hole sites are the default's in every skin.

#include <atomic>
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
// The same art drawn now and not kept; touches no runtime state, so it may be drawn on any thread.
// Null for an unknown style or when stop is raised before it is done.
PlanksSkinDataRef DrawPlankSkinArt(const std::string& styleId, const std::vector<PlankSpriteUse>& uses,
                                   engine::Vec2 boardSize, const std::atomic<bool>* stop = nullptr);
// Start drawing that art on a worker thread, so that its first use above finds it drawn rather than
// drawing it then (a hitch). Nothing for art already drawn or asked for, or an unknown style.
void PreparePlankSkin(const std::string& styleId);
void PreparePlankSkinArt(const std::string& styleId, const std::vector<PlankSpriteUse>& uses,
                         engine::Vec2 boardSize);
PlanksSkinDataRef DefaultPlankSkin();
// Lets every whole skin's art go but the listed styles' (and the default's), kept or drawn ahead: a
// skin's art holds some 20 MB, and the store draws them all. Users still holding one keep it alive.
void ForgetPlankSkinsExcept(const std::vector<std::string>& keepStyles);
// Tint of a plank on a layer in the default skin: distinct neighbouring colours, repeating after
// eight layers.
engine::Color LayerColor(int layer);
