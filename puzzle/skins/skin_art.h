#pragma once
// Drawing of the board art in a skin's style: planks of every shape, hole rims, base holes, the screw
// and the board.

#include <vector>

#include "engine/render/sprite.h"
#include "puzzle/level/plank_shapes.h"
#include "puzzle/skins/skin_style.h"

namespace skin_art {

// Pixels per world unit of the board art.
constexpr float kPixelsPerUnit = 100;

// A light plank with the style's finish and outline (tinted per layer when drawn); pivot at the
// shape's origin so hole positions line up with the sprite. pattern matters to the pattern finish.
engine::SpritePtr PlankSprite(const PlankShape& shape, const PlankArtStyle& style,
                              LayerPattern pattern = LayerPattern::None);
// The same plank in each of the patterns, in their order: cheaper than one PlankSprite per pattern.
std::vector<engine::SpritePtr> PlankSprites(const PlankShape& shape, const PlankArtStyle& style,
                                            const std::vector<LayerPattern>& patterns);
// A straight plank's sprite 9-sliced across its stroke's ends, so that drawn longer it keeps its
// round caps and only the straight part between them grows.
engine::SpritePtr LengthwiseSliced(const engine::SpritePtr& bar, const PlankShape& shape);
// The size (before the plank's own scale) to draw a plank sprite at for a stroke plank stretched by
// `stretch` (its points times stretch, its width kept).
engine::Vec2 StretchedSize(const engine::Sprite& sprite, const PlankShape& shape, engine::Vec2 stretch);
engine::SpritePtr PlankHoleRim(const PlankArtStyle& style);
engine::SpritePtr BaseHole(const PlankArtStyle& style);
engine::SpritePtr ScrewHead(const PlankArtStyle& style);
engine::SpritePtr ScrewShadow();
engine::SpritePtr BoardPanel(engine::Vec2 size, const PlankArtStyle& style);
engine::SpritePtr Background(const PlankArtStyle& style);

}  // namespace skin_art
