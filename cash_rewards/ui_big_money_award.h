#pragma once
// The big money award: a three-of-a-kind box game opened when the money gift's lucky bar is full.
// The type of each opened box is steered so that MAJOR and GRAND stop at two and MINI completes
// after seven boxes; one video unlocks a second game that ends in MINI after two more. The prize is
// a money draw added to the local balance.

#include <array>
#include <functional>
#include <map>
#include <vector>

#include "screens/controller/ui_animations.h"
#include "screens/controller/ui_page.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

enum class BigMoneyAwardType { MINI = 0, MAJOR = 1, GRAND = 2 };

class UIBigMoneyItem : public engine::Component {
 public:
  void Build();
  bool IsNeedAd() const;
  void OnShowAd(bool show);
  void OnOpenBox(BigMoneyAwardType type, std::function<void()> completeCallBack);
  void OnReset();
  engine::Button* Button() const { return button; }
  bool IsOpen() const { return isOpen; }
  // The type shown once open.
  BigMoneyAwardType Type() const { return type; }

 private:
  engine::Button* button = nullptr;
  UIFadeAnimation bgFade, iconFade;
  engine::GameObject* adImage = nullptr;
  engine::Image* icon = nullptr;
  UIScaleAnimation iconScalable, pushScale;
  engine::TweenCaseRef turn;
  BigMoneyAwardType type = BigMoneyAwardType::MINI;
  bool isOpen = false;
  int resetId = 0;
};

class UIBigMoneyAward : public UIPage {
 public:
  static constexpr int BOXES = 9;
  static constexpr int CLOUD_ELEMENTS = 10;

  void Build();
  void Init() override;
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;
  bool OnBack() override;

  void OnItemBtnClick(int index);
  void OnAddTwoTimesBtnClick();
  void OnClaimBtnClick();
  void OnLeaveBtnClick();

  // The steering rule on a map of counts (gameplay random source for the free choices).
  static BigMoneyAwardType OnGetAwardType(const std::map<BigMoneyAwardType, int>& counts);

  const std::map<BigMoneyAwardType, int>& Counts() const { return selectAwardTypeDict; }
  bool IsAdComplete() const { return isAdComplete; }
  float AwardMoneyAmount() const { return awardMoneyAmount; }
  UIBigMoneyItem* Item(int index) const { return bigMoneyItemList[index]; }
  engine::Button* ClaimButton() const { return claimButton; }
  engine::Button* LeaveButton() const { return leaveButton; }
  engine::Button* AddTwoTimeButton() const { return addTwoTimeButton; }
  bool IsPopupShown() const;
  // Markers shown for a type.
  int ShownMarkers(BigMoneyAwardType type) const;

 private:
  void OnOpenItemBox(int index);
  void DrawTitlePoints();
  void CheckWinAward();
  void UnlockSecondGame();
  void SetClosedBoxesInteractable(bool interactable);
  void RefreshMoney();
  void Leave();
  template <class F>
  auto Guarded(F fn);

  std::array<std::vector<engine::GameObject*>, 3> titleLists;
  std::array<UIBigMoneyItem*, BOXES> bigMoneyItemList{};
  UIScaleAnimation addButtonScaleable, leaveButtonScaleable;
  engine::Button* addTwoTimeButton = nullptr;
  engine::Button* leaveButton = nullptr;
  engine::GameObject* awardPopup = nullptr;
  UIScaleAnimation popupScalable;
  UIFadeAnimation popupFade;
  UIScaleAnimation claimButtonScalable;
  engine::Button* claimButton = nullptr;
  engine::GameObject* lightImage = nullptr;
  engine::Text* awardMoneyLabel = nullptr;
  engine::Text* moneyLabel = nullptr;
  engine::GameObject* safeArea = nullptr;
  UIFadeAnimation backgroundFade;
  engine::TweenCaseRef lightTurn;

  std::map<BigMoneyAwardType, int> selectAwardTypeDict;
  bool isAdComplete = false;
  float awardMoneyAmount = 0;
  int visit = 0;
  bool leaving = false;
  bool waitingForAd = false;
  bool opening = false;
  bool claiming = false;
};
