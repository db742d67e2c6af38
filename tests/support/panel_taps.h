#pragma once
// Taps through the announcement of a newly available power-up that opens with its level; the
// button taps themselves are in ui_taps.

#include "tests/support/ui_taps.h"

namespace testing_support {

class GameHarness;

// Closes every page of the power-up announcement when one is open; answers whether one was.
bool DismissUnlockAnnouncement(GameHarness& game);

}  // namespace testing_support
