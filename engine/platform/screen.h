#pragma once
// The screen the game draws on. Sizes are drawable pixels (high-DPI aware); screen points have their
// origin at the top-left corner with y growing downwards, the same convention the input system uses.

#include <functional>

#include "engine/render/rect.h"

struct SDL_Window;

namespace engine {

// A window's outer rectangle or a display area, in screen points.
struct WindowFrame {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};
struct FrameBorders {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// The largest client area of aspect aspectW:aspectH whose window, borders included, fits inside
// usable, centred there. Never smaller than 1 x 1.
WindowFrame FitWindowInArea(const WindowFrame& usable, const FrameBorders& borders, int aspectW, int aspectH);

// Where a new window of aspect width:height goes on the first display so that it and its title bar
// fit the usable area (the desktop without panels and docks). Window managers tell the frame only
// once the window is mapped, and resizing a mapped window makes some of them move it by the frame, so
// the window is placed once, before it is made: a generous frame is assumed (scaled with the display),
// and the window fits whether the manager takes the position for the window's own corner or for its
// frame's. False when the display cannot be asked.
bool InitialWindowFrame(int width, int height, WindowFrame& frame);
// The same for a given usable area; the assumed frame is answered in assumed.
WindowFrame InitialFrameInArea(const WindowFrame& usable, int width, int height, FrameBorders* assumed = nullptr);
// The window cannot be dragged smaller than minHeight (and the width of the aspect width:height), or
// than width x height when that is smaller already.
void SetMinimumWindowSize(SDL_Window* window, int width, int height, int minHeight);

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
