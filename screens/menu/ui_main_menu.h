#pragma once
// The home page between levels: the coin counter, the lives, the next level's number and the play
// button, which stakes a life (the full main menu over the level map grows from here).

#include "screens/controller/ui_animations.h"
#include "screens/controller/ui_page.h"

class CurrencyUIPanelSimple;
namespace engine {
class Button;
class Text;
}  // namespace engine

class UIMainMenu : public UIPage {
 public:
  void Build();
  void Init() override;
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;

  void PlayButton();
  engine::Button* Play() const { return playButton; }
  engine::Button* Shop() const { return shopButton; }
  engine::Button* Skins() const { return skinsButton; }

 private:
  void Refresh();
  engine::GameObject* safeArea = nullptr;
  CurrencyUIPanelSimple* coinsPanel = nullptr;
  engine::Text* levelText = nullptr;
  engine::Text* livesCount = nullptr;
  engine::Text* livesStatus = nullptr;
  engine::Button* playButton = nullptr;
  engine::Button* shopButton = nullptr;
  engine::Button* skinsButton = nullptr;
  UIScaleAnimation playScale, levelScale;
  UIFadeAnimation fade;
  int livesSubscription = 0;
  bool leaving = false;
};
