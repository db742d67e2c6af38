#pragma once
// The playing area in world units: the board is centred on the origin; every plank must lie on it.

#include "engine/core/math.h"

constexpr engine::Vec2 kBoardMin{-5.7f, -7.4f};
constexpr engine::Vec2 kBoardMax{5.7f, 7.4f};
// Two holes closer than this count as one spot; a screw pins holes within it.
constexpr float kHoleMatchDistance = 0.1f;
// Collider radius of a base hole; hole tests use it times GameData::holeVisibleAmountToEnableScrew.
constexpr float kBaseHoleColliderRadius = 0.3f;
// Collider radius of a hole drilled in a plank (its trigger on the plank-hole layer).
constexpr float kPlankHoleColliderRadius = 0.19f;
// A screw's shaft: the solid collider that stands in the way of every plank it does not pin.
constexpr float kScrewColliderRadius = 0.18f;
// Physics layers of the board's colliders; the no-more-moves watch and hole tests look at planks and
// plank holes (mask 2560 = layers 9 and 11).
constexpr int kLayerScrew = 8;
constexpr int kLayerPlank = 9;
constexpr int kLayerBaseHole = 10;
constexpr int kLayerPlankHole = 11;
constexpr int kLayerBoard = 12;
constexpr int kLayerCatcher = 13;
constexpr unsigned kPlankAndHoleMask = (1u << kLayerPlank) | (1u << kLayerPlankHole);
