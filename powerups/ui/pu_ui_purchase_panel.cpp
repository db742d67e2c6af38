/*
 * Builds the purchase pop-up once, hidden, and refills the same widgets for whichever power-up
 * Show receives. Init has to run after Create, because it connects the buttons and sets up the
 * coin counter. From Show, control goes to a coin purchase, a rewarded video or a plain close, and
 * closing goes through ClosePurchasePUPanel. The `showing` number ties a video's answer to the
 * opening that asked for it, while `settings` keeps the last offer even after the pop-up has
 * closed.
 */
#include "powerups/ui/pu_ui_purchase_panel.h"

#include "ads/ads_manager.h"
#include "economy/currency_ui_panel.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/format.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "powerups/pu_controller.h"
#include "powerups/pu_settings.h"
#include "screens/controller/ui_controller.h"
#include "screens/ui/game_texts.h"
#include "screens/ui/panel_icons.h"
#include "screens/ui/popup_card.h"
#include "screens/ui/ui_kit.h"
#include "screens/ui/widgets.h"

using namespace engine;

PUUIPurchasePanel* PUUIPurchasePanel::Create(GameObject* parent) {
  ui::PopupCard c = ui::BuildPopupCard(parent, "Power Up Purchase", {900, 900}, GameText("pu_purchase_title"), ui::kBlue);
  auto* p = c.root->AddComponent<PUUIPurchasePanel>();
  p->powerUpPurchasePanel = c.root;
  p->canvas = c.canvas;
  p->raycaster = c.raycaster;
  p->card = c.panel;
  p->cardScale = UIScaleAnimation(c.panel);
  p->backdrop = UIFadeAnimation(c.backdrop);
  p->smallCloseButton = c.close;
  p->safeAreaTransform = ui::Fill(c.root, "Safe Area");
  // The counter hangs on the safe area and not on the card, so the card's scale animation leaves
  // it alone.
  p->currencyPanel = ui::CoinCounter(p->safeAreaTransform, {0, 1}, {175, -95});

  GameObject* preview = ui::Centered(c.panel, "Preview", {0.5f, 0.5f}, {230, 230}, {0, 150});
  p->powerUpPurchasePreviewBackground = ui::AddImage(preview, ui::ButtonFace(), ui::kBlue);
  // This icon only fills the slot until Show sets the sprite of the offered power-up.
  p->powerUpPurchasePreview = ui::AddIcon(ui::Centered(preview, "Icon", {0.5f, 0.5f}, {150, 150}, {0, 8}),
                                          ui::PowerUpIcon(PUType::DestroyPlank));
  GameObject* amount = ui::Centered(preview, "Amount", {1, 0}, {110, 80}, {-10, 10});
  ui::AddImage(amount, ui::Pill(), ui::kInk)->SetRaycastTarget(false);
  p->powerUpPurchaseAmountText = ui::AddLabel(amount, "x1", 46, Color::White());
  p->powerUpPurchaseDescriptionText = ui::AddLabel(
      ui::Centered(c.panel, "Description", {0.5f, 0.5f}, {760, 130}, {0, -60}), "", 46, ui::kInk, ui::kBodyFont);
  p->powerUpPurchaseDescriptionText->SetBestFit(26, 46);

  GameObject* buy = ui::Centered(c.panel, "Buy", {0.5f, 0}, {480, 160}, {0, 140});
  p->purchaseButton = ui::AddButton(buy, "100", ui::kOrange, 64);
  p->powerUpPurchasePriceText = ui::ButtonLabel(p->purchaseButton);
  p->powerUpPurchasePriceText->gameObject()->GetComponent<RectTransform>()->Stretch(140, 14, 40, 0);
  p->powerUpPurchaseIcon = ui::AddIcon(ui::Centered(buy, "Coin", {0, 0.5f}, {96, 96}, {90, 8}), ui::CoinIcon());

  // Takes exactly the same place as the coin button above; Show keeps one of the two active, so
  // they never compete for a tap.
  GameObject* video = ui::Centered(c.panel, "Watch", {0.5f, 0}, {480, 160}, {0, 140});
  p->purchaseRVButton = ui::AddButton(video, GameText("pu_watch"), ui::kGreen, 60);
  ui::ButtonLabel(p->purchaseRVButton)->gameObject()->GetComponent<RectTransform>()->Stretch(150, 14, 40, 0);
  ui::AddIcon(ui::Centered(video, "Video", {0, 0.5f}, {100, 76}, {96, 8}), ui::VideoIcon());

  GameObject* later = ui::Centered(c.root, "Later", {0.5f, 0.5f}, {360, 110}, {0, -560});
  p->bigCloseButton = ui::AddButton(later, GameText("pu_no_thanks"), Color(1, 1, 1, 0.2f), 46);
  c.root->SetActive(false);
  return p;
}

void PUUIPurchasePanel::Init() {
  currencyPanel->Init();
  if (UIController* c = UIController::Instance())
    c->notchSaveArea.RegisterRectTransform(safeAreaTransform->GetComponent<RectTransform>());
  // The click handlers hold a Ref and not a bare pointer, so a click that outlives the panel finds
  // null and does nothing.
  Ref<PUUIPurchasePanel> self(this);
  purchaseButton->onClick.Add([self] {
    if (auto* p = self.get()) p->PurchaseButton();
  });
  purchaseRVButton->onClick.Add([self] {
    if (auto* p = self.get()) p->PurchaseRVButton();
  });
  auto close = [self] {
    PUUIPurchasePanel* p = self.get();
    // Tested before the feedback, so a click on a closed panel gives no response either.
    if (!p || !p->IsOpened()) return;
    ui::ButtonFeedback();
    p->ClosePurchasePUPanel();
  };
  smallCloseButton->onClick.Add(close);
  bigCloseButton->onClick.Add(close);
}

bool PUUIPurchasePanel::IsOpened() const { return powerUpPurchasePanel->ActiveSelf(); }

void PUUIPurchasePanel::Show(PUSettings* powerUp) {
  if (!powerUp) return;
  settings = powerUp;
  ++showing;
  // Reset here because the callback of an earlier video returns before it would clear the flag for
  // this showing.
  waitingForAd = false;
  currencyPanel->Activate();
  currencyPanel->Redraw();
  powerUpPurchasePanel->SetActive(true);
  raycaster->SetEnabled(true);
  powerUpPurchasePreview->SetSprite(ui::PowerUpIcon(powerUp->type));
  powerUpPurchasePreviewBackground->SetColor(ui::PowerUpColor(powerUp->type));
  powerUpPurchaseDescriptionText->SetText(GameText(powerUp->description));
  powerUpPurchasePriceText->SetText(std::to_string(powerUp->price));
  powerUpPurchaseAmountText->SetText(Format("x{0}", powerUp->purchaseAmount));
  powerUpPurchaseIcon->SetSprite(ui::CoinIcon());
  // Any type other than a coin purchase gets the video button.
  bool coins = powerUp->IsCurrencyPurchaseType();
  purchaseButton->gameObject()->SetActive(coins);
  purchaseRVButton->gameObject()->SetActive(!coins);
  backdrop.FadeTo(0.55f, 0.25f);
  cardScale.Show(1.05f, 0.35f);
  UIController::OnPopupWindowOpened(this);
}

void PUUIPurchasePanel::ClosePurchasePUPanel() {
  // Makes a second close harmless: the UI controller hears of one closing per opening.
  if (!IsOpened()) return;
  // Closing also changes the number. A video started at showing 3 finds 4 after a close, so its
  // answer still pays but leaves the panel alone.
  ++showing;
  waitingForAd = false;
  currencyPanel->Disable();
  cardScale.Stop();
  backdrop.Stop();
  powerUpPurchasePanel->SetActive(false);
  UIController::OnPopupWindowClosed(this);
}

void PUUIPurchasePanel::PurchaseButton() {
  if (!IsOpened() || !settings) return;
  ui::ButtonFeedback(true);
  // Without enough coins the controller has opened the shop; the offer stays for the way back.
  if (PUController::PurchasePowerUp(settings->type)) ClosePurchasePUPanel();
}

void PUUIPurchasePanel::PurchaseRVButton() {
  // The waiting flag stops a second tap from asking for another video before the first one has
  // answered.
  if (!IsOpened() || !settings || waitingForAd) return;
  ui::ButtonFeedback(true);
  waitingForAd = true;
  Ref<PUUIPurchasePanel> self(this);
  // The number, type and amount are copied now, so the reward is the one offered at the tap even
  // if Show has since put another power-up in `settings`.
  int shown = showing;
  PUType type = settings->type;
  int amount = settings->purchaseAmount;
  AdsManager::ShowRewardBasedVideo([self, shown, type, amount](bool watched) {
    // A watched video pays even if its pop-up went away meanwhile.
    if (watched) PUController::AddPowerUp(type, amount);
    PUUIPurchasePanel* p = self.get();
    if (!p || p->showing != shown) return;
    // A video not watched to the end leaves the offer open and the button usable again.
    p->waitingForAd = false;
    if (watched) p->ClosePurchasePUPanel();
  });
}
