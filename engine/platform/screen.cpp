/*
 * Keeps what is known about the display in one ScreenState per runtime and works out where a new
 * window goes. Setters write that state and getters read it back, so the defaults stand until
 * something is reported. Before a window exists, InitialWindowFrame reads the usable display area
 * and goes through InitialFrameInArea to FitWindowInArea.
 */
#include "engine/platform/screen.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/platform/runtime_local.h"

namespace engine {

namespace {
struct ScreenState {
  int width = 720;
  int height = 1280;
  float dpi = 96;
  bool customSafeArea = false;
  Rect safeArea;
  int refreshHz = 0;
  int sleepTimeout = -2;  // the system default until someone sets it
  std::function<void(int, int)> resize;
};
ScreenState& CurrentScreenState() { return RuntimeLocal<ScreenState>::Get(); }
}  // namespace

WindowFrame FitWindowInArea(const WindowFrame& usable, const FrameBorders& borders, int aspectW, int aspectH) {
  // An aspect that is not positive becomes square, which also keeps the divisions below from
  // dividing by zero.
  if (aspectW <= 0 || aspectH <= 0) aspectW = aspectH = 1;
  const int availW = std::max(1, usable.width - borders.left - borders.right);
  const int availH = std::max(1, usable.height - borders.top - borders.bottom);
  // Tries the full height first and falls back to the full width: 16:9 in 1000 x 1000 gives w =
  // 1777, so w becomes 1000 and h 562.
  long long h = availH;
  long long w = h * aspectW / aspectH;
  if (w > availW) {
    w = availW;
    h = w * aspectH / aspectW;
  }
  WindowFrame fit;
  fit.width = static_cast<int>(std::max(1LL, w));
  fit.height = static_cast<int>(std::max(1LL, h));
  fit.x = usable.x + borders.left + (availW - fit.width) / 2;
  fit.y = usable.y + borders.top + (availH - fit.height) / 2;
  return fit;
}

bool InitialWindowFrame(int width, int height, WindowFrame& frame) {
  if (width <= 0 || height <= 0) return false;
  SDL_Rect r;
  if (SDL_GetDisplayUsableBounds(0, &r) != 0) {
    Log::Warning(std::string("[Screen]: cannot read the display's usable area: ") + SDL_GetError());
    return false;
  }
  frame = InitialFrameInArea({r.x, r.y, r.w, r.h}, width, height);
  return true;
}

WindowFrame InitialFrameInArea(const WindowFrame& usable, int width, int height, FrameBorders* assumed) {
  // A title bar of 40 points at 1080 lines, more on larger (often scaled) displays.
  const FrameBorders f{.top = std::max(40, usable.height / 25), .left = 8,
                       .bottom = std::max(8, usable.height / 120), .right = 8};
  if (assumed) *assumed = f;
  // Room for the frame on both sides of the requested corner covers both readings of the position.
  WindowFrame frame = FitWindowInArea(
      usable, {.top = 2 * f.top, .left = 2 * f.left, .bottom = f.bottom, .right = f.right}, width, height);
  // With 1080 usable lines top is 43 and bottom 9, so the height is at most 985 and y ends as 86 -
  // 43 = 43. Taken as the window's own corner, the title bar starts at 0; taken as the frame's,
  // the window ends at 1071, just above the bottom border.
  frame.x -= f.left;
  frame.y -= f.top;
  return frame;
}

void SetMinimumWindowSize(SDL_Window* window, int width, int height, int minHeight) {
  if (!window || width <= 0 || height <= 0) return;
  // For 720 x 1280 and minHeight 640 this gives 360 x 640; a minHeight of 2000 is cut to 1280.
  int h = std::max(1, std::min(minHeight, height));
  int w = std::max(1, static_cast<int>(static_cast<long long>(h) * width / height));
  SDL_SetWindowMinimumSize(window, std::min(w, width), h);
}

int Screen::Width() { return CurrentScreenState().width; }
int Screen::Height() { return CurrentScreenState().height; }
float Screen::Dpi() { return CurrentScreenState().dpi; }

Rect Screen::SafeArea() {
  auto& s = CurrentScreenState();
  // Once an area is set it stays as given, even when the size changes later.
  if (s.customSafeArea) return s.safeArea;
  return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::CurrentRefreshRate(int& numerator, int& denominator) {
  int hz = CurrentScreenState().refreshHz;
  numerator = hz > 0 ? hz : 0;
  denominator = hz > 0 ? 1 : 0;
}

void Screen::SetSleepTimeout(int timeout) {
  // Stored before the video check, so SleepTimeout answers it even when SDL has no video.
  CurrentScreenState().sleepTimeout = timeout;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (timeout == -1)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}
int Screen::SleepTimeout() { return CurrentScreenState().sleepTimeout; }

void Screen::SetResolution(int width, int height) {
  if (width <= 0 || height <= 0) return;
  auto& s = CurrentScreenState();
  // With a handler the reported size does not change here; Width and Height follow once SetSize is
  // called.
  if (s.resize)
    s.resize(width, height);
  else
    SetSize(width, height);
}

void Screen::SetSize(int width, int height) {
  auto& s = CurrentScreenState();
  // Kept at 1 or more because Camera divides by the height.
  s.width = width > 0 ? width : 1;
  s.height = height > 0 ? height : 1;
}
void Screen::SetDpi(float dpi) { CurrentScreenState().dpi = dpi > 0 ? dpi : 96; }
void Screen::SetSafeArea(const Rect& area) {
  CurrentScreenState().customSafeArea = true;
  CurrentScreenState().safeArea = area;
}
void Screen::SetRefreshRate(int hz) { CurrentScreenState().refreshHz = hz; }
void Screen::SetResizeHandler(std::function<void(int, int)> handler) { CurrentScreenState().resize = std::move(handler); }

}  // namespace engine
