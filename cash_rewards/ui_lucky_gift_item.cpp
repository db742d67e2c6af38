/*
 * Shows one gift box that opens with a pulse, reveals a drawn amount of money or coins and adds it
 * to the balance. Opening is a chain of callbacks: pulse, draw, one turn of the glow, then the
 * credit, carried by a flying cloud where possible. A reset counter ties the steps up to the end
 * of the turn to one opening, so a reset box ignores callbacks from before. The owner calls Build
 * once, then OnResetBox to reach the closed state before each opening.
 */
#include "cash_rewards/ui_lucky_gift_item.h"

#include <variant>

#include "cash_rewards/cash_art.h"
#include "cash_rewards/draw_money_gift_controller.h"
#include "economy/currency_controller.h"
#include "economy/floating_cloud.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/format.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "screens/ui/game_texts.h"
#include "screens/ui/ui_kit.h"
#include "screens/ui/widgets.h"

using namespace engine;

// The closed box and both prize icons are stacked around the same spot, all active at first;
// OnResetBox and OnOpenBox choose which are seen.
void UILuckyGiftItem::Build() {
  GameObject* root = gameObject();
  displayBg = ui::Centered(root, "Display Bg", {0.5f, 0.5f}, {300, 300}, {0, 20});
  ui::AddIcon(displayBg, cash_art::Glow());
  GameObject* plate = ui::Centered(root, "Plate", {0.5f, 0.5f}, {240, 240}, {0, 20});
  ui::AddImage(plate, ui::RoundedPanel(), Color::Hex(0xE9E4F7))->SetRaycastTarget(false);
  boxIcon = ui::Centered(root, "Box Icon", {0.5f, 0.5f}, {210, 210}, {0, 24});
  ui::AddIcon(boxIcon, cash_art::GiftBox());
  moneyIcon = ui::Centered(root, "Money Icon", {0.5f, 0.5f}, {170, 120}, {0, 50});
  ui::AddIcon(moneyIcon, cash_art::Banknote());
  coinIcon = ui::Centered(root, "Coin Icon", {0.5f, 0.5f}, {130, 130}, {0, 50});
  ui::AddIcon(coinIcon, ui::CoinIcon());
  GameObject* number = ui::Centered(root, "Number", {0.5f, 0.5f}, {250, 80}, {0, -40});
  numberLabel = ui::AddLabel(number, "", 58, ui::kGreen, ui::kTitleFont);
  numberLabel->SetBestFit(30, 58);
  numberLabel->SetWrap(false);
  numberLabel->SetShadow(Color(1, 1, 1, 0.8f), {0, -3});

  // The whole box takes the tap; the badge under it says it costs a video.
  GameObject* ad = ui::Fill(root, "Ad Button");
  // A fully transparent image without a sprite gives the button an area to hit over the whole box
  // while drawing nothing.
  ui::AddImage(ad, nullptr, Color(1, 1, 1, 0));
  adButton = ad->AddComponent<Button>();
  GameObject* badge = ui::Centered(ad, "Badge", {0.5f, 0}, {170, 70}, {0, 40});
  ui::AddImage(badge, ui::Pill(), ui::kOrange)->SetRaycastTarget(false);
  ui::AddIcon(ui::Centered(badge, "Video", {0.5f, 0.5f}, {70, 52}, {0, 0}), ui::VideoIcon());
  pushScale = UIScaleAnimation(root);
}

void UILuckyGiftItem::ShowAdButton(bool show) {
  adButton->gameObject()->SetActive(show);
  adButton->SetInteractable(show);
}

// The counter goes up first, so callbacks of a running opening no longer match. The scale is then
// set back to 1 because a pulse stopped halfway would leave the box at an in-between size.
void UILuckyGiftItem::OnResetBox() {
  ++resetId;
  if (spin) spin->Kill();
  pushScale.Stop();
  gameObject()->transform().SetLocalScale({1, 1, 1});
  isOpen = false;
  boxIcon->SetActive(true);
  ShowAdButton(true);
  moneyIcon->SetActive(false);
  coinIcon->SetActive(false);
  displayBg->SetActive(false);
  numberLabel->gameObject()->SetActive(false);
}

// Plays the same pulse as an opening but leaves the box closed. The callback may be empty and
// otherwise receives true.
void UILuckyGiftItem::OnPlayPushScaleAnim(std::function<void(bool)> completeCallBack) {
  pushScale.Push(1.3f, 0.2f, 0.2f, [completeCallBack] {
    if (completeCallBack) completeCallBack(true);
  });
}

void UILuckyGiftItem::OnOpenBox(RectTransform* moneyTarget, RectTransform* coinTarget,
                                std::function<void(bool)> completeCallBack, std::function<void()> coinCallBack) {
  if (isOpen) return;
  // Marked at once, so a second tap during the pulse cannot open it twice.
  isOpen = true;
  adButton->SetInteractable(false);
  Ref<UILuckyGiftItem> self(this);
  int id = resetId;
  // The targets are held as Refs because they are used only after the pulse and the turn, when
  // they may have been destroyed.
  pushScale.Push(1.3f, 0.2f, 0.2f, [self, id, moneyTarget = Ref<RectTransform>(moneyTarget),
                                     coinTarget = Ref<RectTransform>(coinTarget), completeCallBack, coinCallBack] {
    UILuckyGiftItem* p = self.get();
    if (!p || p->resetId != id) return;
    p->boxIcon->SetActive(false);
    p->ShowAdButton(false);
    p->displayBg->SetActive(true);
    // This callback captures locals by reference, so it relies on being run before
    // GetMoneyOrCoinAward returns.
    DrawMoneyGiftController::GetMoneyOrCoinAward([&](CurrencyType type, DrawMoneyGiftController::Award award) {
      bool money = type == CurrencyType::Money;
      // Only the alternative that matches the type is read, as std::get throws when the variant
      // holds the other one.
      float amount = money ? std::get<float>(award) : 0;
      int coins = money ? 0 : std::get<int>(award);
      // Called at the reveal and for coins only, before the turn and before the coins are added.
      if (!money && coinCallBack) coinCallBack();
      p->numberLabel->SetText(money ? Format(GameText("gift_money_amount"), amount)
                                    : Format(GameText("gift_coins_amount"), coins));
      p->moneyIcon->SetActive(money);
      p->coinIcon->SetActive(!money);
      p->numberLabel->gameObject()->SetActive(true);
      p->spin = Tween::Float(0, -360, 1.5f, [t = Ref<GameObject>(p->displayBg)](float a) {
        if (GameObject* g = t.get()) g->transform().SetLocalEulerAngles({0, 0, a});
      });
      // The credit starts from the end of the turn, so an opening that is reset before then adds
      // nothing.
      p->spin->OnComplete([self, id, money, amount, coins, moneyTarget, coinTarget, completeCallBack] {
        UILuckyGiftItem* q = self.get();
        if (!q || q->resetId != id) return;
        RectTransform* from = q->numberLabel->gameObject()->GetComponent<RectTransform>();
        RectTransform* to = money ? moneyTarget.get() : coinTarget.get();
        // Captures the amounts and not the item, so once the cloud is flying the credit no longer
        // depends on this box being reset or destroyed.
        auto credit = [money, amount, coins, completeCallBack] {
          if (money)
            CurrencyController::AddMoney(CurrencyType::Money, amount);
          else
            CurrencyController::Add(CurrencyType::Coins, coins);
          if (completeCallBack) completeCallBack(true);
        };
        // With no target left, or no cloud registered for the currency, the prize is added at once
        // instead of waiting for an animation that cannot play.
        if (!to || !FloatingCloud::IsRegistered(CurrencyTypeName(money ? CurrencyType::Money : CurrencyType::Coins))) {
          credit();
          return;
        }
        FloatingCloud::SpawnCurrency(CurrencyTypeName(money ? CurrencyType::Money : CurrencyType::Coins), from, to,
                                     CLOUD_ELEMENTS, credit);
      });
    });
  });
}
