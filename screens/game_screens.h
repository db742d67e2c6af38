#pragma once
// The game's screens as the level flow sees them: builds the page controller's canvas with its pages
// and turns the flow's calls into page moves (the in-game page, level complete, game over, home).

#include <functional>

#include "engine/core/component.h"
#include "puzzle/flow/level_screens.h"

class UIController;
class UIGame;

class GameScreens : public engine::Component, public LevelScreens {
 public:
  // Seconds between the last plank's fall and the in-game page going (confetti time).
  static constexpr float COMPLETE_DELAY = 0.6f;
  // The level map's canvas, under the pages' (10).
  static constexpr int MAP_SORT_ORDER = 5;

  // Builds the canvas, the controller and its pages, and brings them up.
  void Build();

  void OnGameStarted() override;
  void OpenMainMenu() override;
  void ShowGamePage() override;
  void OnLevelStarted(int levelNumber, int stageCount) override;
  void SetActiveStage(int stageIndex) override;
  void ShowStageComplete(std::function<void()> onCovered) override;
  void ShowNoMoreMovesIndicator() override;
  void HideNoMoreMovesIndicator(bool immediately) override;
  void OnLevelCompleted() override;
  void OnLevelFailed() override;
  bool IsPopupOpened() const override;

  bool NoMoreMovesShown() const;
  UIController* Controller() const { return controller; }
  UIGame* Game() const { return game; }

  void Update() override;

 private:
  void HideEndPages();
  UIController* controller = nullptr;
  UIGame* game = nullptr;
  bool startPending = false;
  // Bumped by every level start, so a late page move of an earlier level does nothing.
  int levelGeneration = 0;
};
