#pragma once
// The level in play: which database level a level number shows, the current stage, planks cleared,
// the win and lose tests, the no-more-moves watch, the level's rewards and its progress record.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "puzzle/level/level_data.h"
#include "puzzle/skins/planks_skin_data.h"

class GameplayTimer;
class IClickableObject;
struct LevelSave;
class ObstructedHolesChecker;
class RaycastController;
class SkinsManager;
class StageLoader;

class LevelController : public engine::Component {
 public:
  // Authored.
  std::shared_ptr<const LevelDatabase> database;
  // The plank skin whose pools the board uses.
  PlanksSkinDataRef skin;

  void Init();
  void LoadLevel(int levelIndex, std::function<void()> onLevelLoaded);
  static void UnloadLevel();
  void ReloadStage();
  // One plank left the board (called once per plank).
  static void UpdateDestroyedPlanks();
  // Hole matching for the clickables around a tapped base hole.
  static void ProcessClick(const std::vector<IClickableObject*>& clickableObjects2D);
  static void PlaceAdditionalBaseHole(engine::Vec2 position);
  static int GetCurrentLevelReward();
  // The level's power-up reward on a first completion, else null.
  static const std::vector<PUPrice>* GetPUReward();
  static void ClampMaxReachedLevel();
  static void InitTimer();
  // A newly selected plank skin reloads the pools.
  void SkinSelected(PlanksSkinDataRef newSkin);

  static LevelController* Instance();
  static bool IsLevelLoaded();
  static const LevelData* Level();
  static const StageData* Stage();
  static int StageId();
  static int DestroyedPlanksCounter();
  static const LevelDatabase* Database();
  // Why no level can be played on the database in use; empty when levels can be played (or no
  // level controller is up).
  static std::string UnplayableReason();
  static int DisplayedLevelIndex();
  static int MaxReachedLevelIndex();
  static bool FirstTimeCompletedLevel();
  static StageLoader* GetStageLoader();
  static GameplayTimer* GetGameplayTimer();
  static SkinsManager* GetSkinsManager();
  static LevelSave* Save();
  static bool IsRaycastEnabled();
  static void SetRaycastEnabled(bool enabled);

  static engine::Event<>& LevelLoaded();
  static engine::Event<>& LevelLeft();

  void Update() override;
  void OnDestroy() override;

 private:
  void OnGameplayTimerFinished();
  void StartWatch();
  static void StopWatch();
};
