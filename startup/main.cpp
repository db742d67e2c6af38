// The desktop game: a window, the platform services, the start scene and the game scene.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/audio/audio_engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics2d.h"
#include "engine/platform/app.h"
#include "engine/storage/paths.h"
#include "puzzle/level/level_loader.h"
#include "startup/replay/session_runner.h"
#include "startup/scenes/game_scenes.h"

namespace {
struct Options {
  engine::AppOptions app;
  int frames = 0;
  std::string screenshot;
  std::string dataDir;
  std::string levels;
  SessionCommand session;
};

void Usage() {
  std::puts(
      "Usage: screws [--fullscreen] [--size WxH] [--data-dir DIR]\n"
      "              [--levels DATABASE] [--headless --frames N [--screenshot FILE]]\n"
      "              [--record FILE | --replay FILE [--check]]");
}

bool Parse(int argc, char** argv, Options& o) {
  o.app.title = "Screw Puzzle";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs %s\n", a.c_str(), what);
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--fullscreen") {
      o.app.fullscreen = true;
    } else if (a == "--headless") {
      o.app.headless = true;
      o.app.virtualClock = true;
    } else if (a == "--size") {
      const char* v = next("WxH");
      if (!v || std::sscanf(v, "%dx%d", &o.app.width, &o.app.height) != 2) return false;
    } else if (a == "--frames") {
      const char* v = next("a number");
      if (!v) return false;
      o.frames = std::atoi(v);
    } else if (a == "--screenshot") {
      const char* v = next("a file");
      if (!v) return false;
      o.screenshot = v;
    } else if (a == "--data-dir") {
      const char* v = next("a folder");
      if (!v) return false;
      o.dataDir = v;
    } else if (a == "--levels") {
      const char* v = next("a level database file");
      if (!v) return false;
      o.levels = v;
    } else if (a == "--record" || a == "--replay") {
      const char* v = next("a session file");
      if (!v) return false;
      (a == "--record" ? o.session.record : o.session.replay) = v;
    } else if (a == "--check") {
      o.session.check = true;
    } else if (a == "--help" || a == "-h") {
      Usage();
      std::exit(0);
    } else {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      return false;
    }
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    Usage();
    return 2;
  }
  if (o.session.Active()) {
    SessionCommand& c = o.session;
    c.headless = o.app.headless;
    c.frames = o.frames;
    c.screenshot = o.screenshot;
    c.levels = o.levels;
    c.width = o.app.width;
    c.height = o.app.height;
    return RunSession(c, stdout);
  }
  if (!o.dataDir.empty()) engine::SetPersistentDataPath(o.dataDir);
  // Headless runs never look for a real sound card or display.
  if (o.app.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::App app(o.app);
  if (!app.Init()) return 1;
  engine::Runtime& rt = app.runtime();
  engine::Physics2D::Install(rt);
  engine::AudioEngine::Install(rt);
  GameSetup setup;
  if (!o.levels.empty()) setup.levelDatabase = o.levels;
  // Read here so that a headless run can answer whether the levels can be played at all; the game
  // itself tells the player.
  auto database = std::make_shared<LevelDatabase>();
  LevelLoadResult levels = LoadLevelDatabase(setup.levelDatabase, *database);
  setup.database = database;
  RegisterGameScenes(rt, setup);
  rt.LoadScene(0);
  if (o.app.headless) {
    int frames = o.frames > 0 ? o.frames : 300;
    for (int i = 0; i < frames && !app.QuitRequested(); ++i) app.StepFrame();
    if (!o.screenshot.empty() && !app.SaveScreenshot(o.screenshot)) return 1;
    rt.NotifyQuit();
    if (!levels.ok) {
      std::fprintf(stderr, "the levels cannot be played: %s\n", levels.problem.c_str());
      return 1;
    }
    return 0;
  }
  app.Run();
  return 0;
}
