/*
 * Shows the local money balance against a grid of redeem amounts, together with the saved platform
 * and address. Selection runs through one shared event: the page invokes it with an amount, and
 * each tile lights itself if the amount is its own. The tiles are subscribed in PlayShowAnimation
 * and removed in PlayHideAnimation, so the two must stay paired. Confirm puts up a message and
 * changes no balance, while Revise and Back leave through Leave. CashPages::OpenFromMainMenu
 * chooses between this page and the platform page.
 */
#include "cash_rewards/ui_withdraw.h"

#include <algorithm>

#include "cash_rewards/cash_art.h"
#include "cash_rewards/platform_account.h"
#include "cash_rewards/ui_chooes_platform.h"
#include "economy/currency_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/format.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "screens/controller/ui_controller.h"
#include "screens/menu/ui_main_menu.h"
#include "screens/ui/game_texts.h"
#include "screens/ui/ui_kit.h"
#include "screens/ui/widgets.h"

using namespace engine;

namespace {
// Kept in the runtime's own storage and not as a C++ global, so the listeners belong to the
// current Runtime.
struct WithdrawPageState {
  Event<float> itemClick;
};

// Gives 0 when the money currency is not found, so the tiles then show empty bars.
float MoneyBalance() {
  Currency* money = CurrencyController::GetCurrency(CurrencyType::Money);
  return money ? money->MoneyAmount() : 0;
}
}  // namespace

Event<float>& UIWithdraw::withdrawItemClickCallBack() { return Runtime::Current().Static<WithdrawPageState>().itemClick; }

void UIWithdrawItem::Build(float redeem) {
  RedeemMoneyNumber = redeem;
  GameObject* root = gameObject();
  selectObj = ui::Fill(root, "Select");
  // Negative insets make the gold panel 12 units larger than the tile on each side, so it shows as
  // a rim around the cream face when selected.
  selectObj->GetComponent<RectTransform>()->Stretch(-12, -12, -12, -12);
  ui::AddImage(selectObj, ui::RoundedPanel(), ui::kGold)->SetRaycastTarget(false);
  GameObject* face = ui::Fill(root, "Face");
  Image* faceImage = ui::AddImage(face, ui::RoundedPanel(), ui::kCream);
  button = root->AddComponent<engine::Button>();
  button->SetTargetGraphic(faceImage);
  moneyText = ui::AddLabel(ui::Centered(face, "Money", {0.5f, 1}, {380, 100}, {0, -70}), "", 66, Color::Hex(0x2E7D5B),
                           ui::kTitleFont);
  moneyText->SetBestFit(30, 66);
  moneyText->SetWrap(false);
  GameObject* bar = ui::Centered(face, "Bar", {0.5f, 0}, {360, 56}, {0, 62});
  ui::AddImage(bar, ui::Pill(), Color::Hex(0x3A2E6B))->SetRaycastTarget(false);
  prograssBar = ui::Fill(bar, "Fill");
  ui::AddImage(prograssBar, ui::Pill(), ui::kGreen)->SetRaycastTarget(false);
  prograssText = ui::AddLabel(ui::Fill(bar, "Text"), "", 32, Color::White(), ui::kBodyFont);
  prograssText->SetBestFit(18, 32);
  prograssText->SetWrap(false);
}

void UIWithdrawItem::OnItemInit(float currencyMoney) {
  moneyText->SetText(Format(GameText("redeem_amount"), RedeemMoneyNumber));
  // An amount of zero or less gives no progress and avoids the division.
  progress = RedeemMoneyNumber > 0 ? currencyMoney / RedeemMoneyNumber : 0;
  // The bar draws its fill clamped; the value itself may pass 1.
  float shown = std::clamp(progress, 0.0f, 1.0f);
  // These repeat the 360 by 56 bar from Build, less 6 on each side, and must follow it. Half the
  // amount gives a width of 174 and a right inset of 180. A tenth would be 34.8 wide and is raised
  // to the height, 44, to keep the capsule's shape.
  float inner = 360 - 12, height = 56 - 12;
  prograssBar->SetActive(shown > 0);
  prograssBar->GetComponent<RectTransform>()->Stretch(6, 6, 6 + inner - std::max(height, inner * shown), 6);
  prograssText->SetText(Format(GameText("progress_label"), currencyMoney, RedeemMoneyNumber));
}

// Comparing floats exactly works here because the number is a tile's own amount, passed on without
// arithmetic.
void UIWithdrawItem::OnSelectBtnClick(float number) { selectObj->SetActive(number == RedeemMoneyNumber); }

bool UIWithdrawItem::IsSelected() const { return selectObj->ActiveSelf(); }

void UIWithdraw::Build() {
  GameObject* root = gameObject();
  ui::AddImage(ui::Fill(root, "Background"), ui::Gradient(Color::Hex(0x2E9E6A), Color::Hex(0x123D3A)));
  safeArea = ui::Fill(root, "Safe Area");
  ui::RibbonTitle(safeArea, GameText("withdraw_title"), {0.5f, 0.5f}, {760, 170}, {0, 700}, ui::kGold);

  GameObject* account = ui::Centered(safeArea, "Account", {0.5f, 0.5f}, {920, 200}, {0, 500});
  ui::AddImage(account, ui::RoundedPanel(), Color(1, 1, 1, 0.16f))->SetRaycastTarget(false);
  platformIcon = ui::AddIcon(ui::Centered(account, "Icon", {0, 0.5f}, {150, 150}, {100, 0}), cash_art::PlatformBadge(0));
  platformName = ui::AddLabel(ui::Centered(account, "Platform", {0, 0.5f}, {440, 70}, {420, 40}), "", 48,
                              Color::White(), ui::kTitleFont, Text::Anchor::MiddleLeft);
  platformName->SetWrap(false);
  adressText = ui::AddLabel(ui::Centered(account, "Address", {0, 0.5f}, {440, 70}, {420, -40}), "", 42,
                            Color(1, 1, 1, 0.85f), ui::kBodyFont, Text::Anchor::MiddleLeft);
  adressText->SetBestFit(24, 42);
  adressText->SetWrap(false);
  // The address comes from the save record, so characters that look like markup are shown as they
  // are.
  adressText->SetRichText(false);
  GameObject* revise = ui::Centered(account, "Revise", {1, 0.5f}, {200, 100}, {-130, 0});
  reviseBtn = ui::AddButton(revise, GameText("revise"), ui::kBlue, 42);

  Text* balanceTitle = ui::AddLabel(ui::Centered(safeArea, "Balance Title", {0.5f, 0.5f}, {600, 70}, {0, 340}),
                                    GameText("withdraw_balance"), 46, Color(1, 1, 1, 0.8f), ui::kBodyFont);
  balanceTitle->SetWrap(false);
  GameObject* balance = ui::Centered(safeArea, "Balance", {0.5f, 0.5f}, {700, 150}, {0, 230});
  ui::AddIcon(ui::Centered(balance, "Note", {0, 0.5f}, {170, 120}, {110, 0}), cash_art::Banknote());
  GameObject* balanceValue = ui::Fill(balance, "Value");
  balanceValue->GetComponent<RectTransform>()->Stretch(220, 0, 20, 0);
  balanceText = ui::AddLabel(balanceValue, "0", 110, ui::kGold, ui::kTitleFont, Text::Anchor::MiddleLeft);
  balanceText->SetBestFit(50, 110);
  balanceText->SetWrap(false);
  balanceText->SetShadow(Color(0, 0, 0, 0.35f), {0, -5});

  for (size_t i = 0; i < REDEEM_AMOUNTS.size(); ++i) {
    // Two columns at x -235 and 235, with rows 270 apart going down: index 3 stands at (235,
    // -270). The row is converted to float before the minus, since negating a size_t would wrap to
    // a huge value.
    Vec2 at{(i % 2) * 470.0f - 235, -(static_cast<float>(i / 2)) * 270.0f};
    GameObject* tile = ui::Centered(safeArea, "Redeem", {0.5f, 0.5f}, {420, 230}, at);
    withdrawItemList[i] = tile->AddComponent<UIWithdrawItem>();
    withdrawItemList[i]->Build(REDEEM_AMOUNTS[i]);
  }
  GameObject* confirm = ui::Centered(safeArea, "Confirm", {0.5f, 0.5f}, {760, 160}, {0, -540});
  confirmBtn = ui::AddButton(confirm, "", ui::kOrange, 60);
  reachText = ui::ButtonLabel(confirmBtn);
  backBtn = cash_ui::TextButton(safeArea, "Back", GameText("back"), {0, -710});
  floatingText.Build(safeArea, {0, -420});
}

void UIWithdraw::Init() {
  Ref<UIWithdraw> self(this);
  for (UIWithdrawItem* item : withdrawItemList) {
    // The amount is copied into the listener, while the page is held by a Ref and tested on each
    // click.
    float number = item->RedeemNumber();
    item->Button()->onClick.Add([self, number] {
      if (auto* p = self.get()) p->OnWithdrawItemCLick(number);
    });
  }

  cash_ui::OnClick(confirmBtn, this, &UIWithdraw::OnConfirmBtnClick);
  cash_ui::OnClick(reviseBtn, this, &UIWithdraw::OnReviseBtnClick);
  cash_ui::OnClick(backBtn, this, &UIWithdraw::OnBackBtnClick);
  if (UIController* c = UIController::Instance())
    c->notchSaveArea.RegisterRectTransform(safeArea->GetComponent<RectTransform>());
}

void UIWithdraw::PlayShowAnimation() {
  leaving = false;
  floatingText.Prepare();
  float m = MoneyBalance();
  for (size_t i = 0; i < withdrawItemList.size(); ++i) {
    withdrawItemList[i]->OnItemInit(m);
    Ref<UIWithdrawItem> item(withdrawItemList[i]);
    // Subscribed before the Invoke below, or the first tile would miss its selection. The ids are
    // kept so that hiding can remove exactly these listeners.
    subscriptions[i] = withdrawItemClickCallBack().Add([item](float n) {
      if (UIWithdrawItem* p = item.get()) p->OnSelectBtnClick(n);
    });
  }
  selectNumber = withdrawItemList[0]->RedeemNumber();
  reachText->SetText(Format(GameText("reach_redeem"), selectNumber));
  // Invoked directly, because OnWithdrawItemCLick would return early for an amount that is already
  // selected.
  withdrawItemClickCallBack().Invoke(selectNumber);
  PlatformAccountSave* save = PlatformAccountController::Save();
  // Without a save record the page still opens, with the PayPal badge and an empty address.
  PlatformType type = save ? save->Platform() : PlatformType::PayPal;
  platformIcon->SetSprite(cash_art::PlatformBadge(static_cast<int>(type)));
  platformName->SetText(PlatformTypeName(type));
  adressText->SetText(save ? save->Address : "");
  balanceText->SetText(Format("{0}", CurrencyController::GetMoneyAmount()));
  UIController::OnPageOpened(this);
}

void UIWithdraw::PlayHideAnimation() {
  // The event outlives the visit, so without this each new show would add another set of listeners
  // to it.
  for (int id : subscriptions) withdrawItemClickCallBack().Remove(id);
  subscriptions.fill(0);
  UIController::OnPageClosed(this);
}

void UIWithdraw::OnWithdrawItemCLick(float number) {
  if (leaving || !IsPageDisplayed()) return;
  ui::ButtonFeedback();
  // Pressing the selected tile gives the button feedback but sends no event.
  if (number == selectNumber) return;
  selectNumber = number;
  withdrawItemClickCallBack().Invoke(selectNumber);
  reachText->SetText(Format(GameText("reach_redeem"), selectNumber));
}

void UIWithdraw::OnConfirmBtnClick() {
  if (leaving || !IsPageDisplayed()) return;
  // Every press, whatever the balance: nothing is ever paid out.
  SpawnFloatingText(GameText("amount_insufficient"));
}

void UIWithdraw::OnReviseBtnClick() {
  if (leaving || !IsPageDisplayed()) return;
  ui::ButtonFeedback();
  Leave([] { UIController::ShowPage<UIChooesPlatform>(); });
}

void UIWithdraw::OnBackBtnClick() {
  if (leaving || !IsPageDisplayed()) return;
  ui::ButtonFeedback();
  Leave([] { UIController::ShowPage<UIMainMenu>(); });
}

// Does the same as the Back button and returns true even when that press is refused.
bool UIWithdraw::OnBack() {
  OnBackBtnClick();
  return true;
}

void UIWithdraw::SpawnFloatingText(const std::string& text) { floatingText.Spawn(text); }

// Marks the page as leaving first, so further presses are ignored until the next show clears the
// flag. The page that follows is opened by the callback handed to HidePage.
void UIWithdraw::Leave(std::function<void()> then) {
  leaving = true;
  UIController::HidePage<UIWithdraw>(std::move(then));
}

// Returns false and opens nothing if either page is already up. Otherwise a missing record or an
// empty address leads to the platform page first, and a saved address goes straight to the
// balance.
bool CashPages::OpenFromMainMenu() {
  if (UIController::IsDisplayed<UIChooesPlatform>() || UIController::IsDisplayed<UIWithdraw>()) return false;
  PlatformAccountSave* save = PlatformAccountController::Save();
  if (!save || save->Address.empty())
    UIController::ShowPage<UIChooesPlatform>();
  else
    UIController::ShowPage<UIWithdraw>();
  return true;
}
