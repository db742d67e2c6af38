#pragma once
// The playing area in world units: the board is centred on the origin; every plank must lie on it.

#include "engine/core/math.h"

constexpr engine::Vec2 kBoardMin{-5.7f, -7.4f};
constexpr engine::Vec2 kBoardMax{5.7f, 7.4f};
// Two holes closer than this count as one spot; a screw pins holes within it.
constexpr float kHoleMatchDistance = 0.1f;
