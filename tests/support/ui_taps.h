#pragma once
// Finding and pressing the game's buttons through real input, and walking the pages between a won
// level and the level-complete page the way a player in a hurry does.

#include "engine/core/math.h"

namespace engine {
class Button;
class GameObject;
}

namespace testing_support {

class GameHarness;

engine::Vec2 ButtonCenter(engine::Button* button);
// The screen centre of any UI element.
engine::Vec2 ScreenCenter(engine::GameObject* element);
// Shown, fully faded and scaled in, and interactable: a tap on it now reaches it.
bool ButtonUsable(engine::Button* button);
// Steps until the button is usable, taps it and steps two frames; false when it never was.
bool TapWhenUsable(GameHarness& game, engine::Button* button, int maxFrames = 900);
// From a won level on to the level-complete page, leaving the money gift (and a big money award) by
// their no-thanks and leave buttons; false when the level-complete page never came.
bool PassMoneyGift(GameHarness& game, int maxFrames = 3000);
// To the home page with nothing over it: a returning player is there already, a new one wins level
// 1 (its planks dropped) and presses home on the level-complete page.
bool ReachMainMenu(GameHarness& game);

}  // namespace testing_support
