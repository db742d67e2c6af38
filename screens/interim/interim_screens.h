#pragma once
// Stand-in pages for the level flow until the game's real screens exist: a heads-up display (level,
// stage dots, timer, no-moves hint), the stage-complete cover, and short level-complete and time-up
// cards after which the next level opens or the level restarts. The real pages replace this class.

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/time/tween.h"
#include "puzzle/flow/level_screens.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

class InterimScreens : public engine::Component, public LevelScreens {
 public:
  // Seconds a card stays before the game goes on by itself.
  static constexpr float CARD_TIME = 2.2f;
  // Seconds between the win and the card.
  static constexpr float CARD_DELAY = 1.0f;

  // Builds the canvas under this object.
  void Build();

  void OpenMainMenu() override;
  void ShowGamePage() override;
  void OnLevelStarted(int levelNumber, int stageCount) override;
  void SetActiveStage(int stageIndex) override;
  void ShowStageComplete(std::function<void()> onCovered) override;
  void ShowNoMoreMovesIndicator() override;
  void HideNoMoreMovesIndicator(bool immediately) override;
  void OnLevelCompleted() override;
  void OnLevelFailed() override;
  bool IsPopupOpened() const override { return cardOpen_ || covering_; }

  bool NoMoreMovesShown() const { return hintShown_; }
  const engine::Text* LevelLabel() const { return levelLabel_; }
  const engine::Text* TimerLabel() const { return timerLabel_; }

  void Update() override;

 private:
  void ShowCard(const std::string& title, const std::string& detail, const std::string& buttonLabel,
                engine::Color buttonColor, std::function<void()> then);
  void CloseCard();
  void Fade(engine::CanvasGroup* group, float to, float duration, std::function<void()> done = nullptr);

  engine::GameObject* hud_ = nullptr;
  engine::Text* levelLabel_ = nullptr;
  engine::Text* timerLabel_ = nullptr;
  engine::GameObject* timerPill_ = nullptr;
  engine::GameObject* dotsRow_ = nullptr;
  std::vector<engine::Image*> dots_;
  engine::CanvasGroup* hint_ = nullptr;
  engine::CanvasGroup* cover_ = nullptr;
  engine::Text* coverLabel_ = nullptr;
  engine::CanvasGroup* card_ = nullptr;
  engine::GameObject* cardPanel_ = nullptr;
  engine::Text* cardTitle_ = nullptr;
  engine::Text* cardDetail_ = nullptr;
  engine::GameObject* cardButton_ = nullptr;
  engine::Text* cardButtonLabel_ = nullptr;
  engine::Image* cardButtonFace_ = nullptr;
  std::function<void()> cardThen_;
  engine::TweenCaseRef cardTimer_;
  bool cardOpen_ = false;
  bool startPending_ = false;
  bool covering_ = false;
  bool hintShown_ = false;
  int activeStage_ = 0;
  int lastShownSecond_ = -1;
};
