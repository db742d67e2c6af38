#include "engine/platform/screen.h"

#include <SDL.h>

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
ScreenState& State() { return RuntimeLocal<ScreenState>::Get(); }
}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }
float Screen::Dpi() { return State().dpi; }

Rect Screen::SafeArea() {
  auto& s = State();
  if (s.customSafeArea) return s.safeArea;
  return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::CurrentRefreshRate(int& numerator, int& denominator) {
  int hz = State().refreshHz;
  numerator = hz > 0 ? hz : 0;
  denominator = hz > 0 ? 1 : 0;
}

void Screen::SetSleepTimeout(int timeout) {
  State().sleepTimeout = timeout;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (timeout == -1)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}
int Screen::SleepTimeout() { return State().sleepTimeout; }

void Screen::SetResolution(int width, int height) {
  if (width <= 0 || height <= 0) return;
  auto& s = State();
  if (s.resize)
    s.resize(width, height);
  else
    SetSize(width, height);
}

void Screen::SetSize(int width, int height) {
  auto& s = State();
  s.width = width > 0 ? width : 1;
  s.height = height > 0 ? height : 1;
}
void Screen::SetDpi(float dpi) { State().dpi = dpi > 0 ? dpi : 96; }
void Screen::SetSafeArea(const Rect& area) {
  State().customSafeArea = true;
  State().safeArea = area;
}
void Screen::SetRefreshRate(int hz) { State().refreshHz = hz; }
void Screen::SetResizeHandler(std::function<void(int, int)> handler) { State().resize = std::move(handler); }

}  // namespace engine
