// The desktop game: a window, the platform services, the start scene and the game scene.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/audio/audio_engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics2d.h"
#include "engine/platform/app.h"
#include "engine/platform/asset_path.h"
#include "engine/platform/message_box.h"
#include "engine/platform/quit_signals.h"
#include "engine/storage/data_folder_lock.h"
#include "engine/storage/paths.h"
#include "puzzle/level/level_loader.h"
#include "engine/ads/ad_network.h"
#include "startup/cli/options.h"
#include "startup/replay/session_runner.h"
#include "startup/scenes/game_scenes.h"

namespace {
// The command line sorted by who uses it: app configures the engine, session describes a recording
// or replay, and the rest is read by main itself.
struct Options {
  engine::AppOptions app;
  int frames = 0;
  std::string screenshot;
  std::string dataDir;
  std::string levels;
  SessionCommand session;
};

Options ToOptions(const cli::CommandLine& cmd) {
  Options o;
  o.app.title = "Screw Puzzle";
  o.app.fullscreen = cmd.fullscreen;
  o.app.headless = cmd.headless;
  o.app.virtualClock = cmd.headless;
  // A size counts only when both sides are given; a width of 1080 with a height of 0 falls back to
  // fitting the display.
  if (cmd.width > 0 && cmd.height > 0) {
    o.app.width = cmd.width;
    o.app.height = cmd.height;
  } else {
    o.app.fitToDisplay = true;
  }
  o.frames = cmd.frames;
  o.screenshot = cmd.screenshot;
  o.dataDir = cmd.dataDir;
  o.levels = cmd.levels;
  o.session.record = cmd.record;
  o.session.replay = cmd.replay;
  o.session.check = cmd.check;
  return o;
}
}  // namespace

// Returns 2 for a bad command line, 1 when the game cannot start or a headless run fails, and 0
// otherwise; a session run returns its own code.
int main(int argc, char** argv) {
  cli::CommandLine cmd;
  std::string error;
  if (!cli::Parse(argc, argv, cmd, error)) {
    std::fprintf(stderr, "screws: %s\nTry 'screws --help' for the options.\n", error.c_str());
    return 2;
  }
  if (cmd.help || cmd.version) {
    std::fputs((cmd.help ? cli::HelpText() : cli::VersionText()).c_str(), stdout);
    return 0;
  }
  if (engine::AssetRoot().empty()) {
    std::fputs("screws: cannot find the game's data (fonts, levels, sounds); looked in:\n", stderr);
    for (const std::string& dir : engine::AssetRootCandidates()) std::fprintf(stderr, "  %s\n", dir.c_str());
    return 1;
  }
  Options o = ToOptions(cmd);
  // Sessions branch off before the data folder is chosen or locked, so dataDir and the steps below
  // do not apply to them. The shared options are copied over because RunSession sees only the
  // command.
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
  // Taken before anything opens a file in the folder, and held until the process ends.
  const std::string dataFolder = engine::PersistentDataPath();
  // Declared before app and therefore destroyed after it, so the lock still covers anything app
  // writes while shutting down. Only InUse stops the start; other statuses carry on.
  engine::DataFolderLock lock(dataFolder);
  if (lock.status() == engine::DataFolderLock::Status::InUse) {
    engine::ShowStartupError("Screw Puzzle is already running",
                             "Another Screw Puzzle is using the data folder " + dataFolder +
                                 ". Only one game at a time can keep its progress there: close the other one first.",
                             o.app.headless);
    return 1;
  }
  engine::TreatHangupAsTerminate();
  // Headless runs never look for a real sound card or display.
  if (o.app.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::App app(o.app);
  if (!app.Init()) return 1;
  engine::Runtime& rt = app.runtime();
  engine::ads::AdNetwork::Current().SetFaultOverride(cmd.adFault);
  engine::Physics2D::Install(rt);
  engine::AudioEngine::Install(rt);
  // Without a levels option, setup keeps its default database path.
  GameSetup setup;
  if (!o.levels.empty()) setup.levelDatabase = o.levels;
  // Read here so that a headless run can answer whether the levels can be played at all; the game
  // itself tells the player.
  auto database = std::make_shared<LevelDatabase>();
  // The result is kept, not acted on here: the scenes still load, and only a headless run turns a
  // failure into an exit code.
  LevelLoadResult levels = LoadLevelDatabase(setup.levelDatabase, *database);
  setup.database = database;
  RegisterGameScenes(rt, setup);
  rt.LoadScene(0);
  if (o.app.headless) {
    int frames = o.frames > 0 ? o.frames : 300;
    // Steps a fixed number of frames, 300 unless the options ask for another positive count, and
    // stops early on a quit request.
    for (int i = 0; i < frames && !app.QuitRequested(); ++i) app.StepFrame();
    if (!o.screenshot.empty() && !app.SaveScreenshot(o.screenshot)) return 1;
    rt.NotifyQuit();
    // Checked last, so the frames have run and the screenshot is written even when the levels
    // cannot be played.
    if (!levels.ok) {
      std::fprintf(stderr, "the levels cannot be played: %s\n", levels.problem.c_str());
      return 1;
    }
    return 0;
  }
  app.Run();
  return 0;
}
