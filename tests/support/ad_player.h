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
// No ad, lock screen or ad pause stands between the player and the game.
bool AdsOutOfTheWay();
// Closes whatever ad is up until the game is free again; false when it stays held after maxFrames.
bool ClearAds(GameHarness& game, int maxFrames = 60 * 40);

}  // namespace testing_support
