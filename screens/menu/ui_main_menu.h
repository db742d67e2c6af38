#pragma once
// The main menu over the level map: the coin counter, the lives, the play button labelled with the
// next level (it stakes a life), the shop side button, and taps on beaten or current levels of the map.

#include "screens/controller/ui_animations.h"
#include "screens/controller/ui_page.h"
#include "screens/menu/ui_main_menu_button.h"

class CurrencyUIPanelSimple;
namespace engine {
class Button;
class Text;
}  // namespace engine

class UIMainMenu : public UIPage {
 public:
  // The off-screen x of the side buttons, from their right-edge anchor.
  static constexpr float STORE_AD_RIGHT_OFFSET_X = 300;

  void Build();
  void Init() override;
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;

  void PlayButton();
  void OnLevelOnMapSelected(int levelId);
  void OnPlayTriggered(int levelId);
  void IAPStoreButton();
  engine::Button* Play() const { return playButton; }
  engine::Button* Shop() const { return shopButton.Button(); }
  engine::Button* Cash() const { return cashButton; }
  engine::Button* Skins() const { return skinsButton.Button(); }

 private:
  void Refresh();
  bool CanPlay() const;
  engine::GameObject* safeArea = nullptr;
  CurrencyUIPanelSimple* coinsPanel = nullptr;
  engine::Button* playButton = nullptr;
  engine::Text* playButtonText = nullptr;
  UIMainMenuButton shopButton;
  UIScaleAnimation tapToPlayRect, coinsLabelScalable, livesIndicatorScalable;
  engine::Button* cashButton = nullptr;
  UIMainMenuButton skinsButton;
  UIFadeAnimation fade;
  engine::TweenCaseRef showHideStoreAdButtonDelayTweenCase;
  int livesSubscription = 0;
  int levelClickSubscription = 0;
  bool leaving = false;
};
