#pragma once
// The real game headless: the app on the virtual clock with physics, audio, the start scene and the
// game scene, a throw-away data folder, and helpers to tap the screen where board objects are.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/platform/app.h"
#include "puzzle/level/level_data.h"

namespace testing_support {

struct GameHarnessOptions {
  // Levels to play; when null the file below is read.
  std::shared_ptr<const LevelDatabase> database;
  std::string databasePath = "levels/database.json";
  // Saves and preferences; a fresh temporary folder when empty.
  std::string dataDir;
  uint64_t seed = 12345;
  int width = 720;
  int height = 1280;
  float loadingTime = 3.0f;
  // The locale that picks the language; empty asks the platform.
  std::string locale = "en-US";
  // Off: frames are drawn only for screenshots, which keeps long runs fast.
  bool drawEveryFrame = false;
  // Called once the app and its services exist, before the scenes are registered and loaded.
  std::function<void(engine::App&)> beforeStart;
  // Called after every frame the harness steps.
  std::function<void()> afterFrame;
  // The simulated ad network; off keeps ads from covering the board in tests about other things.
  bool ads = false;
  // With ads on: a fault forced on every unit.
  int adFault = 0;
  // The lessons of level 1 and of the power-up unlocks; off keeps them from stopping the timer and
  // dimming the board in tests about other things. Recorded sessions play them, as the game does.
  bool tutorials = false;
  // With ads on: one fill rate for every unit (negative keeps the authored ones), and the chance that
  // a load or show draws a random fault.
  float adFillRate = -1;
  float adRandomFaults = 0;
  // The report client's settings file; empty keeps the shipped one.
  std::string reportSettings;
  // The store's pictures made ahead on a worker thread, as the game does; off keeps a test's cores to
  // itself unless it measures or opens the store.
  bool storePicturesAhead = false;
};

// The shipped stage with the most planks (then holes), as a one-level database: the heaviest board
// to draw and simulate.
std::shared_ptr<LevelDatabase> LargestShippedStage();

class GameHarness {
 public:
  explicit GameHarness(GameHarnessOptions options = {});
  ~GameHarness();

  bool Ok() const { return app_ != nullptr; }
  engine::App& app() { return *app_; }
  engine::Runtime& runtime() { return app_->runtime(); }
  const std::string& DataDir() const { return dataDir_; }

  void Step(int frames = 1);
  bool StepUntil(const std::function<bool()>& done, int maxFrames);
  // Until a level is on the board and its physics has started; the announcement of a power-up that
  // becomes available there is read and closed on the way, as a player does.
  bool WaitForBoard(int maxFrames = 600);
  // Until the board is still: no plank moving (or timeout).
  bool WaitForRest(int maxFrames = 600);

  engine::Vec2 ScreenPoint(engine::Vec3 world) const;
  // A press this frame and its release on the next, as a finger tap gives them.
  void Tap(engine::Vec2 screen);
  void TapWorld(engine::Vec3 world) { Tap(ScreenPoint(world)); }
  bool SaveScreenshot(const std::string& path);

 private:
  void StepOne();

  std::unique_ptr<engine::App> app_;
  std::string dataDir_;
  bool ownsDataDir_ = false;
  std::function<void()> afterFrame_;
};

}  // namespace testing_support
