#pragma once
// The money-gift page after every won level: an eight-step bar that grows with each win, a lucky
// wheel that adds steps for a video, and when the bar is full a row of lucky gift boxes paying money
// or coins (the first free, the others one video each) with a ten-step bar whose end opens the big
// money award. It leads on to the level-complete page. The money is a local number only.

#include <array>
#include <functional>

#include "screens/controller/ui_animations.h"
#include "screens/controller/ui_page.h"

class CurrencyUIPanelSimple;
class UILuckyGiftItem;
struct PlatformAccountSave;
namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class UIMoneyGift : public UIPage {
 public:
  static constexpr int Award_Prograss_Max = 8;
  static constexpr int Lucky_Reward_Prograss_Max = 10;
  static constexpr std::array<int, 6> AddExp = {3, 1, 2, 3, 4, 4};
  static constexpr int LUCKY_BOXES = 6;

  void Build();
  void Init() override;
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;
  bool OnBack() override;

  void OnExpClaimBtnClick();
  void OnExpNoBtnClick();
  void OnOpenAnotherBtnClick();
  void OnLuckyGiftBtnClick(int index);
  void OnAwardLeaveBtnClick();

  // The wheel's result for a watched video, drawn from the gameplay random source (1..6).
  static int DrawWheelSegment();

  // What the page is showing, for tests and tools.
  enum class Stage { Closed, AwardBar, Wheel, BoxAnimation, Lucky };
  Stage CurrentStage() const { return stage; }
  engine::Button* ClaimButton() const { return expClaimBtn; }
  engine::Button* NoThanksButton() const { return expNoBtn; }
  engine::Button* OpenAnotherButton() const { return openAnotherBtn; }
  engine::Button* LeaveButton() const { return leaveBtn; }
  UILuckyGiftItem* Box(int index) const { return luckyGiftItemList[index]; }
  const engine::Text* MoneyText() const { return moneyLabel; }
  const engine::Text* AwardText() const { return awardPrograssLabel; }
  const engine::Text* LuckyText() const { return luckyRewardPrograssLabel; }
  // The wheel's last drawn segment (0 before any spin of this visit).
  int LastSegment() const { return lastSegment; }

 private:
  void RunAwardBar(int gain, bool firstSpin, std::function<void()> then);
  void OpenWheel();
  void Spin(int segment);
  void PlayBoxAnimation(int frame);
  void OpenLuckyStage();
  void RequestBox(int index, bool fromOpenAnother);
  void AfterLuckyBox();
  void ShowLuckyButtons();
  void ShowClosedAdButtons();
  void RefreshMoney();
  void AfterBoxPaid();
  void LeaveToComplete();
  void LeaveToBigAward();
  void Flash(UIScaleAnimation& flame);
  void SetAwardBar(float exp);
  void SetLuckyBar(float exp);
  void SetPointer(float degrees);
  // A delayed call that does nothing once this visit is over.
  void After(float delay, std::function<void(UIMoneyGift&)> fn);
  template <class F>
  auto Guarded(F fn);

  PlatformAccountSave* save = nullptr;
  engine::GameObject* safeArea = nullptr;
  UIFadeAnimation backgroundFade;
  CurrencyUIPanelSimple* coinsPanelUI = nullptr;
  UIScaleAnimation coinsPanelScalable;
  engine::Text* moneyLabel = nullptr;

  engine::GameObject* awardBoxHolder = nullptr;
  engine::Image* awardPrograssBar = nullptr;
  engine::Text* awardPrograssLabel = nullptr;

  engine::GameObject* boxAnimationHolder = nullptr;
  engine::Image* giftBoxIcon = nullptr;

  engine::GameObject* expSpinHolder = nullptr;
  engine::GameObject* expPointRect = nullptr;
  engine::Button* expClaimBtn = nullptr;
  UIFadeAnimation expClaimFade;
  engine::Button* expNoBtn = nullptr;
  UIFadeAnimation expNoBtnFade;
  UIScaleAnimation expFireScalable;

  engine::GameObject* luckyRewardHolder = nullptr;
  std::array<UILuckyGiftItem*, LUCKY_BOXES> luckyGiftItemList{};
  engine::Image* luckyRewardPrograssBar = nullptr;
  engine::Text* luckyRewardPrograssLabel = nullptr;
  UIScaleAnimation luckyRewardGiftBox;
  UIScaleAnimation luckyFireScalable;
  engine::Button* openAnotherBtn = nullptr;
  UIFadeAnimation openAnotherBtnFade;
  engine::Button* leaveBtn = nullptr;
  UIFadeAnimation leaveBtnFade;

  engine::TweenCaseRef barTween, pointerTween;
  Stage stage = Stage::Closed;
  int lastSegment = 0;
  // Bumped by every show and hide, so callbacks of an earlier visit do nothing.
  int visit = 0;
  bool leaving = false;
  bool waitingForAd = false;
  // A box is being opened or the lucky bar advanced: box buttons wait.
  bool luckyBusy = false;
};
