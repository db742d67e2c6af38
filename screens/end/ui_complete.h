#pragma once
// The level-complete page: counts the level's coin reward up, flies the coins into the counter and
// credits them when the first one lands, offers three times the reward again for a rewarded video,
// and leads to the next level or home. Next and home become usable only after the credit.

#include <functional>
#include <string>

#include "screens/controller/ui_animations.h"
#include "screens/controller/ui_page.h"

class CurrencyUIPanelSimple;
class PURewardPanel;
namespace engine {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine

class UIComplete : public UIPage {
 public:
  static constexpr int REWARD_MULTIPLIER = 3;
  static constexpr int CLOUD_ELEMENTS = 10;

  void Build();
  void Init() override;
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;
  bool OnBack() override;

  void MultiplyRewardButton();
  void NextLevelButton();
  void HomeButton();
  void ShowRewardLabel(bool immediately, float reward, float duration, engine::TweenCallback onComplted);

  engine::Button* NextButton() const { return nextLevelButton; }
  engine::Button* Home() const { return homeButton; }
  engine::Button* MultiplyButton() const { return multiplyRewardButton; }
  const engine::Text* RewardText() const { return rewardAmountText; }
  CurrencyUIPanelSimple* CoinsPanel() const { return coinsPanelUI; }
  int CurrentReward() const { return currentReward; }

 public:
  PURewardPanel* PowerUpRewards() const { return powerUpRewards; }

 private:
  void AfterCredit();
  // "+N" from the authored reward text, without a formatting pass per frame of the count-up.
  void WriteReward(int amount);
  void Leave(bool home);
  void SetEndButtons(bool interactable);

  engine::GameObject* safeAreaTransform = nullptr;
  UIFadeAnimation backgroundFade;
  UIScaleAnimation levelCompleteLabel, rewardLabel, coinsPanelScalable;
  PURewardPanel* powerUpRewards = nullptr;
  engine::Text* rewardAmountText = nullptr;
  CurrencyUIPanelSimple* coinsPanelUI = nullptr;
  engine::Button* multiplyRewardButton = nullptr;
  UIFadeAnimation multiplyRewardButtonFade;
  engine::Button* homeButton = nullptr;
  UIScaleAnimation homeButtonScaleAnimation;
  engine::Button* nextLevelButton = nullptr;
  UIScaleAnimation nextLevelButtonScaleAnimation;
  engine::TweenCaseRef countCase;
  std::string rewardPrefix, rewardSuffix;
  int shownReward = -1;
  int currentReward = 0;
  // Bumped at every show, so callbacks of an earlier show do nothing.
  int showId = 0;
  bool leaving = false;
  bool waitingForAd = false;
};
