#include "startup/replay/session_runner.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "ads/ads_manager.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics2d.h"
#include "engine/platform/app.h"
#include "engine/render/graphics.h"
#include "engine/storage/paths.h"
#include "startup/replay/build_version.h"
#include "startup/replay/session_player.h"
#include "startup/replay/session_recorder.h"
#include "startup/scenes/game_scenes.h"

namespace {

// A session starts as a new player: its own empty data folder, removed at the end.
class FreshDataFolder {
 public:
  FreshDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "screws-session-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) path_ = made;
    engine::SetPersistentDataPath(path_);
  }
  ~FreshDataFolder() {
    engine::SetPersistentDataPath("");
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  bool Ok() const { return !path_.empty(); }

 private:
  std::string path_;
};

std::unique_ptr<engine::App> MakeApp(const SessionCommand& c, int width, int height) {
  if (c.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::AppOptions o;
  o.title = "Screw Puzzle";
  o.width = width;
  o.height = height;
  o.headless = c.headless;
  o.virtualClock = true;
  // Pointer positions are drawable pixels: the window and its drawable must agree.
  o.highDpi = false;
  // A window then shows (and its screenshot holds) the very pixels of a headless replay.
  o.softwareRenderer = true;
  o.vsync = false;
  o.targetFrameRate = c.headless ? -1 : 60;
  auto app = std::make_unique<engine::App>(o);
  if (!app->Init()) return nullptr;
  engine::Physics2D::Install(app->runtime());
  engine::AudioEngine::Install(app->runtime());
  // Headless frames are drawn only for the screenshot, as in the tests.
  if (c.headless) app->graphics().SetDrawEveryFrame(false);
  return app;
}

void StartGame(engine::App& app, const SessionCommand& c) {
  // Sessions are recorded without ads for now, as the test harness plays: the file does not yet carry
  // the ad network's settings, and a replay must see the same placements as its recording.
  AdsManager::SetAllowed(false);
  GameSetup setup;
  if (!c.levels.empty()) setup.levelDatabase = c.levels;
  RegisterGameScenes(app.runtime(), setup);
  app.runtime().LoadScene(0);
}

// Paces a window to its frame rate; game time is the virtual clock's whatever the pacing does.
class Pacer {
 public:
  explicit Pacer(int fps) : fps_(fps), next_(std::chrono::steady_clock::now()) {}
  void Wait() {
    if (fps_ <= 0) return;
    next_ += std::chrono::nanoseconds(1000000000LL / fps_);
    auto now = std::chrono::steady_clock::now();
    if (next_ > now)
      std::this_thread::sleep_until(next_);
    else
      next_ = now;
  }

 private:
  int fps_;
  std::chrono::steady_clock::time_point next_;
};

bool Screenshot(engine::App& app, const SessionCommand& c, std::FILE* out) {
  if (c.screenshot.empty()) return true;
  if (app.SaveScreenshot(c.screenshot)) return true;
  std::fprintf(out, "cannot write the screenshot %s\n", c.screenshot.c_str());
  return false;
}

int Record(const SessionCommand& c, std::FILE* out) {
  if (c.headless && c.frames <= 0) {
    std::fprintf(out, "a headless recording needs --frames N\n");
    return 2;
  }
  FreshDataFolder data;
  if (!data.Ok()) return 1;
  auto app = MakeApp(c, c.width, c.height);
  if (!app) return 1;
  // Every recording its own course; the file keeps the seed.
  std::random_device device;
  uint64_t seed = static_cast<uint64_t>(device()) << 32 | device();
  SessionFile session;
  {
    SessionRecorder recorder(*app, seed, seed * 7919 + 1);
    StartGame(*app, c);
    Pacer pacer(c.headless ? -1 : 60);
    while (c.frames <= 0 || recorder.Frames() < c.frames) {
      app->StepFrame();
      if (app->QuitRequested()) break;
      recorder.AfterFrame();
      pacer.Wait();
    }
    session = recorder.Finish();
  }
  bool shot = Screenshot(*app, c, out);
  app->runtime().NotifyQuit();
  app.reset();
  if (!session.Save(c.record)) {
    std::fprintf(out, "cannot write %s\n", c.record.c_str());
    return 1;
  }
  std::fprintf(out, "recorded %d frames to %s, end hash %s\n", session.Frames(), c.record.c_str(),
               HashText(session.EndHash()).c_str());
  return shot ? 0 : 1;
}

int Replay(const SessionCommand& c, std::FILE* out) {
  SessionFile session;
  std::string refused = SessionFile::Load(c.replay, BuildVersion(), session);
  if (!refused.empty()) {
    std::fprintf(out, "cannot replay %s: %s\n", c.replay.c_str(), refused.c_str());
    return 2;
  }
  FreshDataFolder data;
  if (!data.Ok()) return 1;
  auto app = MakeApp(c, session.width, session.height);
  if (!app) return 1;
  int firstDifference = -1;
  int frames = 0;
  uint64_t endHash = 0;
  {
    SessionPlayer player(*app, session);
    StartGame(*app, c);
    Pacer pacer(c.headless ? -1 : 60);
    while (!player.Finished()) {
      player.BeforeFrame();
      app->StepFrame();
      if (app->QuitRequested()) break;
      player.AfterFrame();
      pacer.Wait();
    }
    firstDifference = player.FirstDifference();
    frames = player.Frame();
    endHash = player.LastHash();
  }
  bool shot = Screenshot(*app, c, out);
  app->runtime().NotifyQuit();
  app.reset();
  bool same = firstDifference < 0 && frames == session.Frames();
  if (firstDifference >= 0)
    std::fprintf(out, "the replay differs from the recording from frame %d on (recorded %s, replayed %s at the end)\n",
                 firstDifference, HashText(session.EndHash()).c_str(), HashText(endHash).c_str());
  else if (frames < session.Frames())
    std::fprintf(out, "the replay stopped at frame %d of %d\n", frames, session.Frames());
  else
    std::fprintf(out, "replayed %d frames, end hash %s as recorded\n", frames, HashText(endHash).c_str());
  if (!shot) return 1;
  return c.check && !same ? 1 : 0;
}

}  // namespace

int RunSession(const SessionCommand& c, std::FILE* out) {
  if (!c.record.empty() && !c.replay.empty()) {
    std::fprintf(out, "--record and --replay cannot be used together\n");
    return 2;
  }
  int status = c.record.empty() ? Replay(c, out) : Record(c, out);
  std::fflush(out);
  return status;
}
