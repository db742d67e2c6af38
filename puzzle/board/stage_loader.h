#pragma once
// Turns a stage record into a live board from the skin's pools and tears it down again.

#include <vector>

#include "engine/time/tween.h"
#include "puzzle/level/level_data.h"

class BaseBehavior;
class BaseHoleBehavior;
class PlankBehavior;
class ScrewBehavior;
class SkinsManager;

class StageLoader {
 public:
  explicit StageLoader(SkinsManager& skins);
  ~StageLoader();

  std::vector<BaseHoleBehavior*> BaseHoles;
  std::vector<PlankBehavior*> Planks;
  std::vector<ScrewBehavior*> Screws;
  BaseBehavior* baseBoard = nullptr;

  bool StageLoaded() const { return stageLoaded; }
  int AmountOfPlanks() const { return static_cast<int>(Planks.size()); }
  // Physics starts 0.2 s after a load; until then nothing moves and screws cannot be tapped.
  bool PhysicsStarted() const { return !pendingStart_; }

  void LoadStage(const StageData& stage);
  void UnloadStage(bool withParticle);
  // The extra-hole power-up's hole; it takes part in later hole tests like any authored one.
  BaseHoleBehavior* PlaceAdditionalBaseHole(float x, float y);

  // Called when a stage started (the power-up panels listen).
  std::function<void()> onStageStarted;

 private:
  SkinsManager& skins_;
  bool stageLoaded = false;
  float rememberedFixedStep_ = 0;
  engine::TweenCaseRef pendingStart_;
  std::vector<int> order_;
};
