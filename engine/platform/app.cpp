/*
 * Drives the application over SDL: each frame drains the event queue into the input service and
 * the runtime's focus and pause state, steps the runtime, presents if something was drawn, then
 * works out how long to wait. Init builds everything in dependency order, and StepFrame and Run
 * only log and return until it has succeeded. The runtime holds the services, while the App keeps
 * plain pointers to them that end with it. Window size changes pass through RefreshScreenInfo,
 * which fills the Screen values that pointer positions are scaled by. Every way of quitting ends
 * in the one quit_ flag.
 */
#include "engine/platform/app.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/platform/screen.h"
#include "engine/render/graphics.h"
#include "engine/render/render_device.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_tree.h"

namespace engine {

namespace {
App* g_currentApp = nullptr;

// Headless start tries each driver in turn. The override priority makes the hint win over a driver
// chosen in the environment, and after a double failure SDL_GetError still describes the last
// attempt.
bool StartVideo(bool headless) {
  if (!headless) return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  for (const char* driver : {"offscreen", "dummy"}) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
    Log::Warning(std::string("[App]: video driver ") + driver + " unavailable: " + SDL_GetError());
  }
  return false;
}
}  // namespace

// Counts quiet frames in a row and offers a rest from the second one on. At 60 fps with until 5
// and longest 0.25, the first quiet frame returns 0 and the second 0.25; with until 0.01 the
// answer stays 0, as a slot is about 0.0167 s.
double FrameRest::AfterFrame(bool drew, bool paced, double until, double longest, int fps) {
  restingFrames_ = drew && !paced ? 0 : restingFrames_ + 1;
  // A rate of zero or less has no frame slot to compare with, and leaving here also keeps it out
  // of the division below.
  if (fps <= 0 || restingFrames_ < 2) return 0;
  // The cap stays below the clock's longest frame, so a frame after a rest still sees all the game
  // time that passed; a rest shorter than a slot is not worth it.
  double rest = std::min(until, longest);
  return rest > 1.0 / fps ? rest : 0;
}

App::App(AppOptions options) : options_(std::move(options)) {}

App::~App() {
  // The runtime goes first: its teardown and the graphics service need the window's renderer.
  runtime_.reset();
  // The window has to go before the video subsystem that it belongs to.
  if (window_) SDL_DestroyWindow(window_);
  // SDL counts subsystem starts, so only a start that succeeded may be matched by a quit.
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (g_currentApp == this) g_currentApp = previous_;
}

App* App::Current() { return g_currentApp; }

bool App::Init() {
  // A repeated call after success changes nothing and reports success again.
  if (runtime_) return true;
  headless_ = options_.headless;
  // Touches arrive as finger events; synthetic mouse events would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // SDL reads this hint when a texture is created, so it is set before any renderer exists.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (!StartVideo(headless_)) {
    Log::Error(std::string("[App]: cannot start video: ") + SDL_GetError());
    return false;
  }
  // Recorded at once, so that the destructor shuts video down even when a later step of Init
  // fails.
  videoStarted_ = true;
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (options_.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options_.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen && !headless_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  WindowFrame frame{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED),
                    options_.width, options_.height};
  if (!headless_ && options_.fitToDisplay) InitialWindowFrame(options_.width, options_.height, frame);
  window_ = SDL_CreateWindow(options_.title.c_str(), frame.x, frame.y, frame.width, frame.height, flags);
  if (!window_) {
    Log::Error(std::string("[App]: cannot create the window: ") + SDL_GetError());
    return false;
  }
  // The desktop fullscreen constant has more than one bit, but no other flag used here shares
  // them, so a nonzero test is enough.
  fullscreen_ = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!headless_) SetMinimumWindowSize(window_, options_.width, options_.height, options_.minHeight);
  // Headless frames go to a surface of our own: the offscreen driver's window framebuffer leaks inside
  // SDL, and nothing is ever shown anyway.
  std::unique_ptr<RenderDevice> device =
      headless_ ? RenderDevice::Offscreen(options_.width, options_.height)
                : RenderDevice::ForWindow(window_, options_.softwareRenderer, options_.vsync);
  // The window and video stay up until the destructor; with runtime_ still null, Initialized()
  // reports false.
  if (!device) return false;

  RuntimeOptions ro;
  ro.virtualClock = options_.virtualClock;
  ro.frameTime = options_.frameTime;
  runtime_ = std::make_unique<Runtime>(ro);
  graphics_ = runtime_->AddService<Graphics>(std::move(device));
  graphics_->AddScreenLayer(std::make_unique<CanvasLayer>());
  input_ = runtime_->AddService<InputSystem>();
  events_ = runtime_->AddService<EventSystem>();
  Screen::SetResizeHandler([this](int w, int h) { SetWindowSize(w, h); });
  // Needs graphics_ in place, because the size is taken from its device first.
  RefreshScreenInfo();
  previous_ = g_currentApp;
  g_currentApp = this;
  return true;
}

// Publishes size, refresh rate and DPI to Screen. The size is the renderer's output in pixels; the
// window's size in points is used only when there is no usable output size.
void App::RefreshScreenInfo() {
  int w = 0, h = 0;
  if (graphics_ && graphics_->device()) graphics_->device()->OutputSize(w, h);
  if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
  Screen::SetSize(w, h);
  int display = SDL_GetWindowDisplayIndex(window_);
  SDL_DisplayMode mode;
  // The mode is read only after the query filled it; an unknown display gives a rate of 0.
  Screen::SetRefreshRate(display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0);
  float ddpi = 0;
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Scales the display's DPI to drawable pixels: 96 DPI with a 720-point window and a 1440-pixel
    // output gives 192.
    Screen::SetDpi(ww > 0 ? ddpi * w / ww : ddpi);
  } else {
    Screen::SetDpi(96);
  }
}

// Maps window points to drawable pixels: with a 720-point window and a 1440-pixel drawable, x =
// 100 becomes 200. A window without a size returns the point unchanged, which avoids dividing by
// zero.
Vec2 App::ToDrawable(float x, float y) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  if (ww <= 0 || wh <= 0) return {x, y};
  return {x * Screen::Width() / ww, y * Screen::Height() / wh};
}

void App::SetFullscreen(bool fullscreen) {
  if (!window_ || headless_ || fullscreen == fullscreen_) return;
  // On failure fullscreen_ keeps its old value, so IsFullscreen() still tells the window's real
  // mode and a later toggle tries the same change again.
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("[App]: cannot change fullscreen: ") + SDL_GetError());
    return;
  }
  fullscreen_ = fullscreen;
  RefreshScreenInfo();
}

void App::SetWindowSize(int width, int height) {
  if (!window_ || width <= 0 || height <= 0) return;
  SDL_SetWindowSize(window_, width, height);
  // Headless frames are drawn to a separate surface that does not follow the window, so it is
  // resized too, before the new size is read back.
  if (headless_ && graphics_ && graphics_->device()) graphics_->device()->ResizeOffscreen(width, height);
  RefreshScreenInfo();
}

bool App::OpenURL(const std::string& url) {
  if (url.empty()) {
    Log::Warning("[App]: no address to open");
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Warning("[App]: cannot open " + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}

void App::HandleEvent(const SDL_Event& e) {
  // Dropped events return before the switch, so they touch neither the input queue nor minimized_.
  // Size-change events are not in the list and still refresh the screen values.
  if (platformInputIgnored_) {
    bool gameInput = e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
                     e.type == SDL_FINGERDOWN || e.type == SDL_FINGERMOTION || e.type == SDL_FINGERUP;
    if (e.type == SDL_WINDOWEVENT)
      gameInput = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                  e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
                  e.window.event == SDL_WINDOWEVENT_MAXIMIZED;
    if (gameInput) return;
  }
  switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
      // Moving, focus and pointer crossing leave the window's pixels intact, so they do not cost a
      // redraw.
      if (e.window.event != SDL_WINDOWEVENT_MOVED && e.window.event != SDL_WINDOWEVENT_FOCUS_GAINED &&
          e.window.event != SDL_WINDOWEVENT_FOCUS_LOST && e.window.event != SDL_WINDOWEVENT_ENTER &&
          e.window.event != SDL_WINDOWEVENT_LEAVE)
        graphics_->Invalidate();  // shown, exposed, resized: the window's pixels must be drawn again
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: runtime_->SetFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: runtime_->SetFocus(false); break;
        case SDL_WINDOWEVENT_MINIMIZED:
          // The flag pairs each pause with one resume: a second minimise event does not pause
          // again, and maximising a window that was never minimised does not resume a runtime
          // paused for another reason.
          if (!minimized_) runtime_->SetPaused(true);
          minimized_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          if (minimized_) runtime_->SetPaused(false);
          minimized_ = false;
          RefreshScreenInfo();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: RefreshScreenInfo(); break;
        default: break;
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) input_->QueuePointerMove(ToDrawable(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        input_->QueuePointerDown(ToDrawable(e.button.x, e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        input_->QueuePointerUp(ToDrawable(e.button.x, e.button.y));
      break;
    case SDL_MOUSEWHEEL:
      // A flipped wheel reports its sign reversed, so y = 1 is queued as -1 to restore the usual
      // direction.
      if (e.wheel.which != SDL_TOUCH_MOUSEID)
        input_->QueueScroll(static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
      break;
    // SDL gives finger positions as fractions of the window, so they scale directly to drawable
    // pixels without ToDrawable: 0.5 on a 1440-pixel width is 720.
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Only the first finger down drives the pointer; others are ignored until it lifts.
      Vec2 p{e.tfinger.x * Screen::Width(), e.tfinger.y * Screen::Height()};
      long long id = static_cast<long long>(e.tfinger.fingerId);
      // A value of -1 means no finger is tracked. If finger 5 is down and finger 6 joins, 6
      // matches neither branch; after 5 lifts, 6 still does nothing until it makes a new press.
      if (e.type == SDL_FINGERDOWN && activeFinger_ < 0) {
        activeFinger_ = id;
        input_->QueuePointerDown(p);
      } else if (id == activeFinger_) {
        if (e.type == SDL_FINGERMOTION) {
          input_->QueuePointerMove(p);
        } else if (e.type == SDL_FINGERUP) {
          input_->QueuePointerUp(p);
          activeFinger_ = -1;
        }
      }
      break;
    }
    case SDL_TEXTINPUT: input_->QueueText(e.text.text); break;
    case SDL_KEYDOWN: {
      SDL_Keycode k = e.key.keysym.sym;
      bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      // Held keys repeat. Back and the fullscreen toggle act only on the first press, while
      // backspace accepts repeats so that holding it keeps erasing.
      if (!e.key.repeat && (k == SDLK_ESCAPE || k == SDLK_AC_BACK)) input_->QueueBack();
      if (k == SDLK_BACKSPACE) input_->QueueTextErase();
      if (!e.key.repeat && (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER)))) ToggleFullscreen();
      break;
    }
    default: break;
  }
}

void App::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

void App::LeaveLoop() {
  // StepFrame and Run can both arrive here for the same quit; the flag lets the runtime hear of it
  // once.
  if (quitNotified_) return;
  quitNotified_ = true;
  runtime_->NotifyQuit();
}

void App::StepFrame() {
  if (!runtime_) {
    Log::Error("[App]: StepFrame before Init");
    return;
  }
  PumpEvents();
  // A quit asked for through the runtime joins the window's close event and Quit() in one flag.
  // Once it is set, the frame is not stepped or presented.
  if (runtime_->QuitRequested()) quit_ = true;
  if (quit_) {
    LeaveLoop();
    return;
  }
  runtime_->Step();
  // An unchanged frame is neither drawn nor presented: the window keeps showing the last one.
  if (graphics_->device() && graphics_->DrewLastFrame()) graphics_->device()->Present();
}

void App::Run() {
  if (!runtime_) {
    Log::Error("[App]: Run before Init");
    return;
  }
  using clock = std::chrono::steady_clock;
  auto next = clock::now();
  FrameRest resting;
  while (!quit_) {
    StepFrame();
    if (quit_) break;
    // Read on every pass, so a new target rate takes effect with the next wait.
    int fps = options_.targetFrameRate;
    // Three quarters of the clock's longest frame is the cap: a maximum of 0.4 s allows rests of
    // up to 0.3 s.
    double rest = resting.AfterFrame(graphics_->DrewLastFrame(), graphics_->LastFramePaced(),
                                     runtime_->SecondsUntilChange(),
                                     static_cast<double>(runtime_->clock().MaximumDeltaTime()) * 0.75, fps);
    if (rest > 0) {
      // Waits without taking the event: the next frame reads it as usual. Rounded up, so that it does
      // not wake just before the change and then wait a whole frame slot for it.
      SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(rest * 1000)));
      // Restarts the schedule at the wake-up. Otherwise the slots slept through would make the
      // next frame look late and skip its own wait.
      next = clock::now();
      continue;
    }
    // At 60 fps a slot is 16,666,666 ns. Without a positive rate nothing sleeps here, and only
    // presenting can hold the loop back.
    if (fps > 0) {
      // Sleep to the next frame slot; a late frame starts the schedule again rather than bursting.
      next += std::chrono::nanoseconds(1000000000LL / fps);
      auto now = clock::now();
      if (next > now)
        std::this_thread::sleep_until(next);
      else
        next = now;
    }
  }
  // Also covers a Quit() made before the loop began or during the runtime's step, where StepFrame
  // did not notify.
  LeaveLoop();
}

bool App::SaveScreenshot(const std::string& path) { return graphics_ && graphics_->SaveScreenshot(path); }

}  // namespace engine
