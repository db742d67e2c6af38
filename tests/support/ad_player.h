#pragma once
// Closes ads the way a player does, through taps on their close buttons: a full-screen ad once its
// close button is there (a video after its countdown), a native at once.

#include <functional>

#include "tests/support/game_harness.h"

namespace testing_support {

// One look at the screen; true when it tapped a close button.
bool CloseAdsLikeAPlayer(GameHarness& game);
// Steps until done() holds, closing every ad on the way; false after maxFrames.
bool StepUntilClosingAds(GameHarness& game, const std::function<bool()>& done, int maxFrames);

}  // namespace testing_support
