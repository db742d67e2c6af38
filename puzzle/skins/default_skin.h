#pragma once
// The default plank skin: art drawn at start-up and a template for every plank type, the holes, the
// screw and the board.

#include "engine/core/math.h"
#include "puzzle/skins/planks_skin_data.h"

// Builds (once per runtime) and returns the default skin.
PlanksSkinDataRef DefaultPlankSkin();
// Tint of a plank on a layer: distinct neighbouring colours, repeating after eight layers.
engine::Color LayerColor(int layer);
