#include <gtest/gtest.h>

#include "engine/platform/screen.h"

using engine::FitWindowInArea;
using engine::FrameBorders;
using engine::WindowFrame;

TEST(WindowFit, PortraitWindowAndItsTitleBarFitTheUsableArea) {
  struct Case {
    const char* what;
    WindowFrame usable;
    FrameBorders borders;
  } cases[] = {
      {"1080p desktop with a top panel", {0, 32, 1920, 1048}, {37, 1, 1, 1}},
      {"1080p without a window manager", {0, 0, 1920, 1080}, {}},
      {"second monitor to the right, panel at the bottom", {1920, 0, 2560, 1400}, {30, 0, 0, 0}},
      {"narrow portrait monitor", {0, 0, 600, 1900}, {40, 4, 4, 4}},
      {"tiny screen", {0, 0, 320, 240}, {40, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    WindowFrame w = FitWindowInArea(c.usable, c.borders, 9, 16);
    SCOPED_TRACE(c.what);
    // The whole frame, title bar included, lies inside the usable area.
    EXPECT_GE(w.x - c.borders.left, c.usable.x);
    EXPECT_GE(w.y - c.borders.top, c.usable.y);
    EXPECT_LE(w.x + w.width + c.borders.right, c.usable.x + c.usable.width);
    EXPECT_LE(w.y + w.height + c.borders.bottom, c.usable.y + c.usable.height);
    // 9:16 within a pixel of rounding, and as large as it can be on one side.
    EXPECT_NEAR(w.width * 16.0 / w.height, 9.0, 16.0 / w.height + 1e-9);
    const bool fillsHeight = w.height >= c.usable.height - c.borders.top - c.borders.bottom - 1;
    const bool fillsWidth = w.width >= c.usable.width - c.borders.left - c.borders.right - 1;
    EXPECT_TRUE(fillsHeight || fillsWidth) << w.width << "x" << w.height;
  }
  // A usual 1920x1080 desktop: 568 x 1010 points, right under the panel and centred across.
  WindowFrame w = FitWindowInArea({0, 32, 1920, 1048}, {37, 1, 1, 1}, 9, 16);
  EXPECT_EQ(w.height, 1010);
  EXPECT_EQ(w.width, 568);
  EXPECT_EQ(w.y, 32 + 37);
  EXPECT_EQ(w.x, (1920 - 568) / 2);
}
