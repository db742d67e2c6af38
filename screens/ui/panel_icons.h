#pragma once
// Icons of the power-up, lives, pause and settings panels, drawn once per run in the game's look.

#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "powerups/pu_types.h"

namespace ui {

engine::SpritePtr PowerUpIcon(PUType type);  // white glyph of a power-up kind
// The button colour of a power-up kind and the id of its short name in the language table.
engine::Color PowerUpColor(PUType type);
const char* PowerUpNameId(PUType type);
engine::SpritePtr LockIcon();                // white padlock
engine::SpritePtr PauseIcon();               // two white bars
engine::SpritePtr GearIcon();                // white cog
engine::SpritePtr SoundIcon();               // white speaker with waves
engine::SpritePtr VibrationIcon();           // white phone with shake marks
engine::SpritePtr InfinityIcon();            // white lying eight
engine::SpritePtr PlusIcon();                // white plus

}  // namespace ui
