#pragma once
// The withdrawal page: the saved payout account, the money balance against a row of redeem amounts,
// and a confirm button that answers every press that the accumulated amount is insufficient. It
// compares nothing and sends nothing: the balance is a local number.

#include <array>
#include <functional>

#include "cash_rewards/cash_widgets.h"
#include "engine/core/event.h"
#include "screens/controller/ui_page.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class UIWithdrawItem : public engine::Component {
 public:
  float RedeemMoneyNumber = 0;
  void Build(float redeem);
  void OnItemInit(float currencyMoney);
  void OnSelectBtnClick(float number);
  float RedeemNumber() const { return RedeemMoneyNumber; }
  bool IsSelected() const;
  engine::Button* Button() const { return button; }
  // The bar's fill as set (the image clamps what it draws).
  float Progress() const { return progress; }
  const engine::Text* ProgressText() const { return prograssText; }

 private:
  engine::Text* moneyText = nullptr;
  engine::GameObject* prograssBar = nullptr;
  engine::Text* prograssText = nullptr;
  engine::GameObject* selectObj = nullptr;
  engine::Button* button = nullptr;
  float progress = 0;
};

class UIWithdraw : public UIPage {
 public:
  static constexpr std::array<float, 4> REDEEM_AMOUNTS = {100, 300, 500, 1000};

  static engine::Event<float>& withdrawItemClickCallBack();

  void Build();
  void Init() override;
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;
  bool OnBack() override;

  void OnWithdrawItemCLick(float number);
  void OnConfirmBtnClick();
  void OnReviseBtnClick();
  void OnBackBtnClick();
  void SpawnFloatingText(const std::string& text);

  float SelectNumber() const { return selectNumber; }
  UIWithdrawItem* Item(int index) const { return withdrawItemList[index]; }
  engine::Button* ConfirmButton() const { return confirmBtn; }
  engine::Button* ReviseButton() const { return reviseBtn; }
  engine::Button* BackButton() const { return backBtn; }
  const engine::Text* Reach() const { return reachText; }
  const engine::Text* Address() const { return adressText; }
  const engine::Text* Balance() const { return balanceText; }
  const cash_ui::FloatingMessage& Message() const { return floatingText; }

 private:
  void Leave(std::function<void()> then);
  std::array<UIWithdrawItem*, REDEEM_AMOUNTS.size()> withdrawItemList{};
  engine::GameObject* safeArea = nullptr;
  engine::Image* platformIcon = nullptr;
  engine::Text* platformName = nullptr;
  engine::Text* adressText = nullptr;
  engine::Text* balanceText = nullptr;
  engine::Text* reachText = nullptr;
  engine::Button* confirmBtn = nullptr;
  engine::Button* reviseBtn = nullptr;
  engine::Button* backBtn = nullptr;
  cash_ui::FloatingMessage floatingText;
  float selectNumber = 0;
  std::array<int, REDEEM_AMOUNTS.size()> subscriptions{};
  bool leaving = false;
};

// The main menu's money button: the payout-platform page while no account is saved, else the
// withdrawal page; nothing when the one it would open is already shown.
namespace CashPages {
// Answers whether a page was opened (the caller then hides the main menu).
bool OpenFromMainMenu();
}  // namespace CashPages
