#pragma once
// The screen the game draws on. Sizes are drawable pixels (high-DPI aware); screen points have their
// origin at the top-left corner with y growing downwards, the same convention the input system uses.

#include <functional>

#include "engine/render/rect.h"

namespace engine {

class Screen {
 public:
  static int Width();
  static int Height();
  // Dots per inch of the display (96 when the platform cannot tell).
  static float Dpi();
  // Area free of notches and system bars, in pixels measured from the bottom-left corner (as canvas
  // anchors are), so min / size and max / size give anchors directly. The full screen on desktop.
  static Rect SafeArea();
  // The display's refresh rate as numerator / 1, or 0 / 0 when unknown.
  static void CurrentRefreshRate(int& numerator, int& denominator);
  // -1 keeps the display awake (screen saver off); any other value lets the system sleep as usual.
  static void SetSleepTimeout(int timeout);
  static int SleepTimeout();
  // Resizes the window when one is open; without one it only changes the reported size (tests, tools).
  static void SetResolution(int width, int height);

  // Platform side: the window layer reports what it knows.
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
  static void SetSafeArea(const Rect& area);
  static void SetRefreshRate(int hz);
  static void SetResizeHandler(std::function<void(int, int)> handler);
};

}  // namespace engine
