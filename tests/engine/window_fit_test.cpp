#include <gtest/gtest.h>

#include <string>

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

TEST(WindowFit, ANewWindowFitsWhicheverWayTheWindowManagerReadsItsPosition) {
  const WindowFrame displays[] = {{0, 0, 1920, 1080}, {0, 32, 1920, 1048}, {0, 0, 3840, 2160}, {1920, 0, 1280, 1024}};
  for (const WindowFrame& usable : displays) {
    FrameBorders f;
    WindowFrame w = engine::InitialFrameInArea(usable, 720, 1280, &f);
    SCOPED_TRACE(std::to_string(usable.width) + "x" + std::to_string(usable.height));
    // As the window's own corner: the frame reaches above and left of it.
    EXPECT_GE(w.y - f.top, usable.y);
    EXPECT_GE(w.x - f.left, usable.x);
    EXPECT_LE(w.y + w.height + f.bottom, usable.y + usable.height);
    // As the frame's corner: the whole frame lies below and right of it.
    EXPECT_LE(w.y + f.top + w.height + f.bottom, usable.y + usable.height);
    EXPECT_LE(w.x + f.left + w.width + f.right, usable.x + usable.width);
    EXPECT_GE(w.height, usable.height * 8 / 10) << "the window should still fill most of the height";
  }
}
