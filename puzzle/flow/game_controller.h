#pragma once
// Root of the game scene: brings up the gameplay subsystems in order, decides what the player sees
// first, and owns the moves between menu, level, completion, failure, replay and revive.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "powerups/pu_types.h"
#include "puzzle/flow/level_screens.h"
#include "startup/settings/game_data.h"

class LevelController;
class MusicSource;
class ParticlesController;

class GameController : public engine::Component {
 public:
  // Authored.
  std::shared_ptr<const GameData> data;
  MusicSource* musicSource = nullptr;
  // The pages the flow drives.
  std::shared_ptr<LevelScreens> screens;

  static GameController* Instance();
  // The settings in use (defaults when no game scene is up).
  static const GameData& Data();
  static LevelScreens* Screens();
  static bool IsGameActive();

  static void LoadLevel(int index, std::function<void()> onLevelLoaded);
  void OpenMainMenu();
  static void LoadNextLevel(std::function<void()> onLevelLoaded);
  static void OnLevelCompleted();
  static void OnLevelFailed();
  static void ReplayLevel();
  static void ReplayStage();
  static void ReturnToMenu();
  static void Revive();

  // Grants a level's power-up reward.
  static void GrantPowerUps(const std::vector<PUPrice>* reward);
  static void PlayStageComplete();
  static void PlayLevelFailed();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  LevelController* levelController = nullptr;
  ParticlesController* particlesController = nullptr;
};
