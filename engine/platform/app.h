#pragma once
// The application: owns SDL's video side, the window, the renderer and the Runtime, and runs the loop
// (events, one runtime step, present, frame pacing). The game registers its services and scenes after
// Init(), then calls Run(); headless tests and tools call StepFrame() instead.
//
//   engine::App app({.title = "Screws"});
//   if (!app.Init()) return 1;
//   app.runtime().AddSceneToBuild({...});
//   app.Run();

#include <memory>
#include <string>

#include "engine/core/runtime.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Graphics;
class InputSystem;
class EventSystem;

// When the loop may rest between frames instead of waking every frame slot. A screen rests after two
// frames in a row that drew nothing, or only changes that come at a pace their owner announced (the
// lesson's hand in its steps); then it sleeps until input or the next change due by itself.
class FrameRest {
 public:
  // After a frame: the seconds to wait for input or the next change (until: SecondsUntilChange), or 0
  // to go on at the frame rate. longest caps a rest (a frame after it must still see all the time).
  double AfterFrame(bool drew, bool paced, double until, double longest, int fps);

 private:
  int restingFrames_ = 0;
};

struct AppOptions {
  std::string title = "Screws";
  int width = 720;  // window size in points; portrait 9:16 by default
  int height = 1280;
  // Ignore width x height except for its aspect and make the window as large as the display's usable
  // area holds, title bar included.
  bool fitToDisplay = false;
  // Smallest window height the player can drag to (the width follows the aspect).
  int minHeight = 480;
  bool resizable = true;
  bool highDpi = true;
  bool fullscreen = false;
  bool vsync = true;
  // No visible window: SDL's "offscreen" video driver (else "dummy") with the software renderer.
  bool headless = false;
  bool virtualClock = false;
  // A window drawn by SDL's software renderer: the same pixels as a headless run, and the window's
  // default (GL through Mesa costs more cores and memory than it saves). SDL_RENDER_DRIVER naming
  // another driver ("opengl", "opengles2") asks for the accelerated one instead.
  bool softwareRenderer = true;
  float frameTime = 1.0f / 60.0f;
  // Frames per second the loop paces to; -1 leaves it to vsync (or runs unlimited).
  int targetFrameRate = 60;
};

class App {
 public:
  explicit App(AppOptions options = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The app whose loop is running (or was initialised last), or null.
  static App* Current();

  // Window, renderer, runtime and the graphics, input and UI event services. False (logged) when the
  // window or the renderer cannot be made; the app is unusable then.
  bool Init();
  bool Initialized() const { return runtime_ != nullptr; }
  // Loops until the window is closed or Quit() is called.
  void Run();
  // One frame: events, runtime step, present.
  void StepFrame();
  void Quit() { quit_ = true; }
  bool QuitRequested() const { return quit_; }

  // Writes the last drawn frame to a PNG.
  bool SaveScreenshot(const std::string& path);
  void SetTargetFrameRate(int fps) { options_.targetFrameRate = fps; }
  int TargetFrameRate() const { return options_.targetFrameRate; }
  // Opens an address in the system browser; false (logged) when it cannot.
  static bool OpenURL(const std::string& url);

  void SetFullscreen(bool fullscreen);
  bool IsFullscreen() const { return fullscreen_; }
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  // Window size in points (the drawable size follows, larger on high-DPI screens).
  void SetWindowSize(int width, int height);
  bool IsHeadless() const { return headless_; }
  // While ignored, the pointer, focus and minimise events of the window do not reach the game (a
  // replay feeds its own); closing and resizing the window still work.
  void SetPlatformInputIgnored(bool ignored) { platformInputIgnored_ = ignored; }

  Runtime& runtime() { return *runtime_; }
  Graphics& graphics() { return *graphics_; }
  InputSystem& input() { return *input_; }
  EventSystem& events() { return *events_; }

 private:
  void PumpEvents();
  void HandleEvent(const SDL_Event& e);
  void RefreshScreenInfo();
  Vec2 ToDrawable(float windowX, float windowY) const;
  void LeaveLoop();

  AppOptions options_;
  SDL_Window* window_ = nullptr;
  bool videoStarted_ = false;
  bool headless_ = false;
  bool fullscreen_ = false;
  bool quit_ = false;
  bool minimized_ = false;
  bool quitNotified_ = false;
  bool platformInputIgnored_ = false;
  long long activeFinger_ = -1;
  std::unique_ptr<Runtime> runtime_;
  Graphics* graphics_ = nullptr;
  InputSystem* input_ = nullptr;
  EventSystem* events_ = nullptr;
  App* previous_ = nullptr;
};

}  // namespace engine
