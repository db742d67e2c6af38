#pragma once
// The payout-platform page: the player picks a payout service, types an account with first and last
// name, watches a short check animation and confirms. Nothing is sent anywhere: the account is kept
// in the local record and leads to the withdrawal page. What is typed is inert text: cut to a limit,
// without control characters, and shown as plain text.

#include <array>
#include <functional>
#include <string>

#include "cash_rewards/cash_widgets.h"
#include "cash_rewards/platform_account.h"
#include "engine/core/event.h"
#include "screens/controller/ui_page.h"

namespace engine {
class Button;
class Image;
class InputField;
class Text;
}  // namespace engine

class UIPlatformItem : public engine::Component {
 public:
  PlatformType Type = PlatformType::PayPal;
  void Build(PlatformType type);
  void OnSelectPlatform(PlatformType type);
  bool IsSelected() const;
  engine::Button* Button() const { return button; }

 private:
  engine::GameObject* selectionObj = nullptr;
  engine::Button* button = nullptr;
};

class UIChooesPlatform : public UIPage {
 public:
  static constexpr int ACCOUNT_LIMIT = 40;
  static constexpr int NAME_LIMIT = 30;
  static constexpr float LOADING_FRAME_TIME = 0.1f;

  // Tells the tiles which platform is selected.
  static engine::Event<PlatformType>& PlatformItemClickCallBack();

  void Build();
  void Init() override;
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;
  bool OnBack() override;

  void OnPlatformItemCLick(PlatformType type);
  void OnPlatformConfirmBtnClick();
  void OnEnterAccountConfirmBtnClick();
  void OnAccountInfoConfirmBtnClick();
  void OnChangeBtnClick();
  void OnLaterBtnClick();
  void ShowAccountDisplay();
  void SpawnFloatingText(const std::string& text);

  enum class Step { List, Entry, Loading, Info };
  Step CurrentStep() const { return step; }
  PlatformType Selected() const { return selectType; }
  UIPlatformItem* Item(PlatformType type) const { return platformItemLists[static_cast<int>(type)]; }
  engine::InputField* AccountInput() const { return accountInput; }
  engine::InputField* FirstNameInput() const { return firstNameInput; }
  engine::InputField* LastNameInput() const { return lastNameInput; }
  engine::Button* PlatformConfirmButton() const { return platformConfirmBtn; }
  engine::Button* EntryConfirmButton() const { return entryConfirmBtn; }
  engine::Button* InfoConfirmButton() const { return infoConfirmBtn; }
  engine::Button* ChangeButton() const { return changeBtn; }
  engine::Button* LaterButton() const { return laterBtn; }
  const cash_ui::FloatingMessage& Message() const { return floatingText; }
  const engine::Text* Hint() const { return hintLabel; }
  const engine::Text* NameText() const { return nameLabel; }
  const engine::Text* AddressText() const { return adressLabel; }

 private:
  void ShowList();
  void PlayLoading(int shown, int total);
  void Leave(std::function<void()> then);
  engine::InputField* AddInput(engine::GameObject* parent, const std::string& placeholder, engine::Vec2 position,
                               int limit);

  engine::GameObject* safeArea = nullptr;
  engine::Text* moneyLabel = nullptr;
  engine::GameObject* choosePlatformContainer = nullptr;
  std::array<UIPlatformItem*, PLATFORM_TYPE_COUNT> platformItemLists{};
  engine::GameObject* enterAccountContainer = nullptr;
  engine::Image* entryIcon = nullptr;
  engine::Text* entryName = nullptr;
  engine::InputField* accountInput = nullptr;
  engine::InputField* firstNameInput = nullptr;
  engine::InputField* lastNameInput = nullptr;
  engine::GameObject* accountDisplayContainer = nullptr;
  engine::Image* platformIcon = nullptr;
  engine::GameObject* loadingContainer = nullptr;
  engine::Image* loadingIcon = nullptr;
  engine::GameObject* infoContainer = nullptr;
  engine::Text* hintLabel = nullptr;
  engine::Text* nameLabel = nullptr;
  engine::Text* adressLabel = nullptr;
  engine::Button* platformConfirmBtn = nullptr;
  engine::Button* laterBtn = nullptr;
  engine::Button* entryConfirmBtn = nullptr;
  engine::Button* infoConfirmBtn = nullptr;
  engine::Button* changeBtn = nullptr;
  cash_ui::FloatingMessage floatingText;

  PlatformType selectType = PlatformType::PayPal;
  // What the entry held when it was confirmed (the display shows and saves this).
  std::string account, firstName, lastName;
  Step step = Step::List;
  std::array<int, PLATFORM_TYPE_COUNT> subscriptions{};
  int visit = 0;
  bool leaving = false;
};
