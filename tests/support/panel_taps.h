#pragma once
// Taps on the panels as a player gives them: on a button once it can be pressed, and through the
// announcement of a newly available power-up that opens with its level.

#include "engine/core/math.h"

namespace engine {
class Button;
}

namespace testing_support {

class GameHarness;

engine::Vec2 CenterOf(engine::Button* button);
// Shown, interactable, on a visible canvas and at full scale (no show animation running).
bool IsUsable(engine::Button* button);
// Steps until the button can be pressed, then taps it; false when it never could be.
bool TapWhenUsable(GameHarness& game, engine::Button* button, int maxFrames = 900);
// Closes every page of the power-up announcement when one is open; answers whether one was.
bool DismissUnlockAnnouncement(GameHarness& game);

}  // namespace testing_support
