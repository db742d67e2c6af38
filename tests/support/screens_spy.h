#pragma once
// Stands between the level flow and the game's screens and counts what the flow asked of them, so a
// test can tell "shown once" from "shown again".

#include <memory>

#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_screens.h"

namespace testing_support {

class ScreensSpy : public LevelScreens {
 public:
  int noMoreMovesShown = 0;
  int levelCompleted = 0;
  int levelFailed = 0;

  // Puts a spy in front of the running game's screens; it forwards every call to them.
  static std::shared_ptr<ScreensSpy> Install() {
    auto spy = std::make_shared<ScreensSpy>();
    GameController* controller = GameController::Instance();
    spy->inner_ = controller->screens;
    controller->screens = spy;
    return spy;
  }

  void OnGameStarted() override { inner_->OnGameStarted(); }
  void OpenMainMenu() override { inner_->OpenMainMenu(); }
  void ShowGamePage() override { inner_->ShowGamePage(); }
  void OnLevelStarted(int levelNumber, int stageCount) override { inner_->OnLevelStarted(levelNumber, stageCount); }
  void SetActiveStage(int stageIndex) override { inner_->SetActiveStage(stageIndex); }
  void ShowStageComplete(std::function<void()> onCovered) override { inner_->ShowStageComplete(std::move(onCovered)); }
  void ShowNoMoreMovesIndicator() override {
    ++noMoreMovesShown;
    inner_->ShowNoMoreMovesIndicator();
  }
  void HideNoMoreMovesIndicator(bool immediately) override { inner_->HideNoMoreMovesIndicator(immediately); }
  void OnLevelCompleted() override {
    ++levelCompleted;
    inner_->OnLevelCompleted();
  }
  void OnLevelFailed() override {
    ++levelFailed;
    inner_->OnLevelFailed();
  }
  bool IsPopupOpened() const override { return inner_->IsPopupOpened(); }

 private:
  std::shared_ptr<LevelScreens> inner_;
};

}  // namespace testing_support
