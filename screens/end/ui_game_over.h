#pragma once
// The game-over page of a level lost on time: revive for a rewarded video (the timer restarts with
// the game's extra time), replay for a life, or the menu.

#include "engine/time/tween.h"
#include "screens/controller/ui_animations.h"
#include "screens/controller/ui_page.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class UIGameOver : public UIPage {
 public:
  void Build();
  void Init() override;
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;
  bool OnBack() override;

  void ReviveButton();
  void ReplayButton();
  void MenuButton();
  void ReviveCallback(bool watchedRV);

  engine::Button* Revive() const { return reviveButton; }
  engine::Button* Replay() const { return replayButton; }
  engine::Button* Menu() const { return menuButton; }
  const engine::Text* AdditionalTimeText() const { return additionalTimeText; }

 private:
  void RefreshLives();
  void SetButtons(bool interactable);

  engine::GameObject* safeAreaRectTransform = nullptr;
  engine::Text* additionalTimeText = nullptr;
  engine::Button* menuButton = nullptr;
  engine::Button* replayButton = nullptr;
  engine::Button* reviveButton = nullptr;
  UIScaleAnimation levelFailed, menuButtonScalable, replayButtonScalable, reviveButtonScalable;
  UIFadeAnimation backgroundFade;
  engine::GameObject* livesIndicator = nullptr;
  engine::Text* noLivesText = nullptr;
  int livesSubscription = 0;
  engine::TweenCaseRef continuePingPongCase;
  engine::TweenCaseRef showDelay;
  engine::TweenCaseRef hideDelay;
  bool leaving = false;
  bool waitingForAd = false;
};
