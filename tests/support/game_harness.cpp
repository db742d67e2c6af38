/*
 * Boots the game headless on a virtual clock and drives it frame by frame with queued pointer
 * input. The constructor sets the data path, creates the app, seeds the random streams, installs
 * physics and audio, applies the options and loads the first scene last. Waits are conditions
 * polled between frames, and each frame goes through StepOne, so the afterFrame hook sees them
 * all. A failed Init leaves app_ null, so Ok() must be checked before the app is used.
 */
#include "tests/support/game_harness.h"

#include "powerups/ui/pu_ui_controller.h"
#include "puzzle/skins/skin_preview.h"
#include "powerups/ui/pu_ui_unlock_panel.h"
#include "tests/support/panel_taps.h"

#include "ads/ads_manager.h"
#include "tutorials/tutorial_controller.h"
#include "engine/ads/ad_network.h"

#include <cstdlib>
#include <filesystem>

#include "engine/audio/audio_engine.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/storage/paths.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/level/level_loader.h"
#include "startup/scenes/game_scenes.h"

namespace testing_support {

using namespace engine;

std::shared_ptr<LevelDatabase> LargestShippedStage() {
  LevelDatabase shipped;
  LoadLevelDatabase("levels/database.json", shipped);
  if (shipped.levels.empty())
    LoadLevelDatabase(std::string(SCREWS_SOURCE_DIR) + "/tests/data/levels_small/database.json", shipped);
  // Points into shipped, so the chosen stage is copied into the new database before shipped goes
  // away. A full tie on planks and holes keeps the earlier stage.
  const StageData* best = nullptr;
  for (const auto& level : shipped.levels)
    for (const auto& stage : level.stages)
      if (!best || stage.planksData.size() > best->planksData.size() ||
          (stage.planksData.size() == best->planksData.size() && stage.holePositions.size() > best->holePositions.size()))
        best = &stage;
  auto db = std::make_shared<LevelDatabase>();
  LevelData level;
  // With no stage found, the database still holds one level, but that level is empty.
  if (best) level.stages.push_back(*best);
  level.sourceName = "largest stage";
  db->levels.push_back(level);
  return db;
}

GameHarness::GameHarness(GameHarnessOptions options) {
  // The final 0 keeps a driver the caller has already set in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  dataDir_ = options.dataDir;
  if (dataDir_.empty()) {
    // mkdtemp replaces the X characters in place, so it needs a writable string. Only a folder
    // made here is marked as owned and later removed.
    std::string pattern = (std::filesystem::temp_directory_path() / "screws-game-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) {
      dataDir_ = made;
      ownsDataDir_ = true;
    }
  }
  SetPersistentDataPath(dataDir_);
  AppOptions o;
  o.title = "headless";
  o.width = options.width;
  o.height = options.height;
  o.headless = true;
  o.virtualClock = true;
  o.vsync = false;
  o.highDpi = false;
  o.targetFrameRate = -1;
  app_ = std::make_unique<App>(o);
  if (!app_->Init()) {
    app_.reset();
    return;
  }
  Runtime& rt = app_->runtime();
  app_->graphics().SetDrawEveryFrame(options.drawEveryFrame);
  // Separate streams keep extra cosmetic draws from shifting gameplay results. The default seed
  // 12345 gives the cosmetic stream 12345 * 7919 + 1 = 97760056.
  rt.GameplayRandom().Seed(options.seed);
  rt.CosmeticRandom().Seed(options.seed * 7919 + 1);
  Physics2D::Install(rt);
  AudioEngine::Install(rt);
  if (options.beforeStart) options.beforeStart(*app_);
  afterFrame_ = options.afterFrame;
  GameSetup setup;
  setup.database = options.database;
  setup.levelDatabase = options.databasePath;
  setup.loadingTime = options.loadingTime;
  setup.locale = options.locale;
  if (!options.reportSettings.empty()) setup.reportSettings = options.reportSettings;
  // These static switches are written even at their defaults, so an earlier harness's choice does
  // not carry over.
  AdsManager::SetAllowed(options.ads);
  TutorialController::SkipTutorials(!options.tutorials);
  SetStorePicturesAhead(options.storePicturesAhead);
  engine::ads::AdNetwork::Current().SetFaultOverride(static_cast<engine::ads::AdFault>(options.adFault));
  engine::ads::AdNetwork::Current().SetFillOverride(options.adFillRate);
  engine::ads::AdNetwork::Current().SetRandomFaults(options.adRandomFaults);
  RegisterGameScenes(rt, setup);
  rt.LoadScene(0);
}

GameHarness::~GameHarness() {
  // The quit notice needs a live runtime, and the app is destroyed before its data folder is
  // deleted.
  if (app_) app_->runtime().NotifyQuit();
  app_.reset();
  SetPersistentDataPath("");
  if (ownsDataDir_) {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
}

void GameHarness::StepOne() {
  app_->StepFrame();
  if (afterFrame_) afterFrame_();
}

void GameHarness::Step(int frames) {
  for (int i = 0; i < frames; ++i) StepOne();
}

// The condition is checked before each frame, so one that already holds costs no frames, and once
// more after the last.
bool GameHarness::StepUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    StepOne();
  }
  return done();
}

bool GameHarness::WaitForBoard(int maxFrames) {
  auto announcing = [] {
    PUUIController* row = PUUIController::Instance();
    return row && row->powerUpUnlockPanel && row->powerUpUnlockPanel->IsOpened();
  };
  auto ready = [] {
    StageLoader* loader = LevelController::GetStageLoader();
    LevelScreens* screens = GameController::Screens();
    return LevelController::IsLevelLoaded() && loader && loader->StageLoaded() && loader->PhysicsStarted() &&
           LevelController::IsRaycastEnabled() && GameController::IsGameActive() &&
           !(screens && screens->IsPopupOpened());
  };
  // The announcement of a power-up available from this level is read and closed, as a player does.
  for (int round = 0; round < 4; ++round) {
    // The rounds share one frame budget: if the first wait takes 200 of 600 frames, the next has
    // 400. Frames spent dismissing the announcement are not deducted, because the start is read
    // again afterwards.
    int start = engine::Time::FrameCount();
    bool done = StepUntil([&] { return ready() || announcing(); }, maxFrames);
    maxFrames -= engine::Time::FrameCount() - start;
    if (!done || !announcing()) return done && ready();
    DismissUnlockAnnouncement(*this);
  }
  return ready();
}

bool GameHarness::WaitForRest(int maxFrames) {
  // Counts quiet checks in a row. A plank can be slow for an instant at the end of a swing, so ten
  // are needed and one moving plank resets the count to 0. Without a loader nothing counts as
  // moving.
  int still = 0;
  return StepUntil(
      [&] {
        StageLoader* loader = LevelController::GetStageLoader();
        bool moving = false;
        if (loader)
          for (PlankBehavior* p : loader->Planks) {
            // Planks leaving the board are ignored, since their motion would delay the result.
            if (!p->gameObject()->ActiveSelf() || p->IsBeingDisabled()) continue;
            Rigidbody2D* rb = p->Rigidbody();
            if (rb && rb->Simulated() && rb->BodyType() == RigidbodyType2D::Dynamic &&
                (rb->Velocity().Length() > 0.02f || std::abs(rb->AngularVelocity()) > 1.0f))
              moving = true;
          }
        still = moving ? 0 : still + 1;
        return still >= 10;
      },
      maxFrames);
}

Vec2 GameHarness::ScreenPoint(Vec3 world) const {
  Camera* cam = Camera::Main();
  if (!cam) return {};
  Vec3 s = cam->WorldToScreenPoint(world);
  return {s.x, s.y};
}

// This only queues events; the caller must step frames for the game to see the press and then the
// release.
void GameHarness::Tap(Vec2 screen) {
  InputSystem& input = app_->input();
  input.QueuePointerMove(screen);
  input.QueuePointerDown(screen);
  input.QueuePointerUp(screen);
}

bool GameHarness::SaveScreenshot(const std::string& path) { return app_->SaveScreenshot(path); }

}  // namespace testing_support
