#pragma once
// The in-game page: coin counter, level label, stage dots, the countdown of timed levels, the replay
// button, the no-more-moves hint, the stage-complete cover and the replay-stage offer.

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/time/tween.h"
#include "screens/controller/ui_animations.h"
#include "screens/controller/ui_page.h"

class CurrencyUIPanelSimple;
class PUUIController;
class GameplayTimer;
namespace engine {
class Button;
class Canvas;
class CanvasGroup;
class GraphicRaycaster;
class GameObject;
class Image;
class Text;
}  // namespace engine

// The countdown label, redrawn by the timer's second-changed event (never polled).
class TimerVisualiser : public engine::Component {
 public:
  engine::Text* timerText = nullptr;
  void Show(GameplayTimer* timer);
  void Hide();
  // Draws the timer's current value (after the timer was started or reset).
  void Redraw();
  void OnDestroy() override { Hide(); }

 private:
  GameplayTimer* timer = nullptr;
  int subscription = 0;
};

// The replay-stage offer: a pop-up sliding up over a dimmed board.
class ReplayPopupBehavior : public engine::Component, public IPopupWindow {
 public:
  engine::Canvas* canvas = nullptr;
  engine::GraphicRaycaster* raycaster = nullptr;
  engine::CanvasGroup* fadeImage = nullptr;
  engine::GameObject* panel = nullptr;
  engine::Button* adButton = nullptr;
  engine::Button* coinsButton = nullptr;
  engine::Text* coinsText = nullptr;
  engine::Button* exitButton = nullptr;

  void Hook();
  void Show();
  void Hide();
  bool IsOpened() const override;
  void OnBack() override { Hide(); }

 private:
  void Restart();
  engine::TweenCaseRef moveCase;
  UIFadeAnimation fade;
  // Open from Show until Hide; the canvas stays on a little longer while the panel slides away.
  bool opened = false;
  bool waitingForAd = false;
};

class UIGame : public UIPage {
 public:
  static constexpr const char* LEVEL_LABEL_ID = "level_label";

  void Build();

  void Init() override;
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;

  void UpdateLevelNumber(int levelNumber);
  // How much of a timer freeze is left, drawn over the countdown (0 hides it).
  void SetTimerFreezeFill(float fill);
  float TimerFreezeFill() const;
  void SpawnLevelStages(int stages);
  void SetActiveStage(int stageIndex);
  void GideLevelStages();
  void ShowStageComplete(std::function<void()> onMaxFade);
  void ShowNoMoreMovesIndicator();
  void HideNoMoreMovesIndicator(bool instantly);
  void ShowReplayPopup();
  // Opens the pause pop-up while the level is in play and nothing covers it.
  void PauseButton();
  // The first lesson shows only the board: pause, replay, level label, power-up bar and countdown
  // go, and come back with the page's next show.
  void ActivateTutorial();

  TimerVisualiser* GameplayTimer() const { return timerVisualiser; }
  ReplayPopupBehavior* ReplayPopup() const { return replayPopupBehavior; }
  engine::Button* ReplayButton() const { return replayButton; }
  engine::Button* Pause() const { return pauseButton; }
  CurrencyUIPanelSimple* CoinsPanel() const { return coinsPanel; }
  PUUIController* PowerUps() const { return powerUps; }
  const engine::Text* LevelText() const { return levelNumberText; }
  bool IsStageCoverShown() const { return stageCoverActive; }
  bool IsNoMoreMovesShown() const;
  int ActiveStageDots() const;
  int StageDotCount() const { return static_cast<int>(stages.size()); }

 private:
  void BuildReplayPopup(engine::GameObject* root);
  void StartAutoOffer();

  engine::GameObject* safeArea = nullptr;
  CurrencyUIPanelSimple* coinsPanel = nullptr;
  engine::Text* levelNumberText = nullptr;
  UIScaleAnimation levelLabelScale;
  bool levelLabelDisplayed = false;
  engine::GameObject* stageContainer = nullptr;
  std::vector<engine::Image*> stages;
  std::vector<engine::GameObject*> dotPool, spacerPool;
  engine::GameObject* timerObject = nullptr;
  TimerVisualiser* timerVisualiser = nullptr;
  engine::Image* timerFreezeFill = nullptr;
  engine::Button* replayButton = nullptr;
  engine::Button* pauseButton = nullptr;
  UIFadeAnimation replayButtonFadeAnimation;
  engine::CanvasGroup* noMoreMovesIndicator = nullptr;
  UIFadeAnimation noMoreMovesCase;
  engine::TweenCaseRef autoOffer;
  bool isCanShowReplay = false;
  engine::CanvasGroup* stageCompletePopup = nullptr;
  engine::Text* stageCompleteText = nullptr;
  engine::TweenCaseRef stageCoverCase;
  bool stageCoverActive = false;
  ReplayPopupBehavior* replayPopupBehavior = nullptr;
  PUUIController* powerUps = nullptr;
};
