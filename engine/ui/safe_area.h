#pragma once
// Fitting UI to the screen's safe area (notches, rounded corners, system bars, a banner strip): the
// anchors that make a full-screen element cover only the safe part.

#include "engine/core/math.h"
#include "engine/render/rect.h"

namespace engine {

struct SafeAreaAnchors {
  Vec2 min, max;
  // False when the area does not fit the screen (a negative component): leave the anchors as they are.
  bool valid = false;
};

// safeArea is in pixels from the bottom-left corner. Without conformX (conformY) the full width
// (height) is used; bottomReserve pixels are kept free at the bottom (a banner).
SafeAreaAnchors ComputeSafeAreaAnchors(Rect safeArea, Vec2 screenSize, bool conformX, bool conformY,
                                       float bottomReserve = 0);

}  // namespace engine
