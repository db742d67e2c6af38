#pragma once
// What the level flow asks of the game's screens (the in-game page, the level-complete and game-over
// pages, pop-ups). The flow talks to screens only through this, so the pages can be swapped.

#include <functional>

class LevelScreens {
 public:
  virtual ~LevelScreens() = default;
  // The game scene's first frame: what the player sees first.
  virtual void OnGameStarted() = 0;
  virtual void OpenMainMenu() = 0;
  virtual void ShowGamePage() = 0;
  virtual void OnLevelStarted(int levelNumber, int stageCount) = 0;
  virtual void SetActiveStage(int stageIndex) = 0;
  // The stage-complete transition; onCovered runs once the board is hidden behind it.
  virtual void ShowStageComplete(std::function<void()> onCovered) = 0;
  virtual void ShowNoMoreMovesIndicator() = 0;
  virtual void HideNoMoreMovesIndicator(bool immediately) = 0;
  virtual void OnLevelCompleted() = 0;
  virtual void OnLevelFailed() = 0;
  // Board input is ignored while a pop-up is open.
  virtual bool IsPopupOpened() const = 0;
};
