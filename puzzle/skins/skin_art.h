#pragma once
// Drawing of the board art: planks of every shape, hole rims, base holes, the screw and the board.

#include "engine/render/sprite.h"
#include "puzzle/level/plank_shapes.h"

namespace skin_art {

// Pixels per world unit of the board art.
constexpr float kPixelsPerUnit = 100;

// A near-white plank with shading and outline (tinted per layer when drawn); pivot at the shape's
// origin so hole positions line up with the sprite.
engine::SpritePtr PlankSprite(const PlankShape& shape);
engine::SpritePtr PlankHoleRim();
engine::SpritePtr BaseHole();
engine::SpritePtr ScrewHead();
engine::SpritePtr ScrewShadow();
engine::SpritePtr BoardPanel(engine::Vec2 size);
engine::SpritePtr Background();

}  // namespace skin_art
