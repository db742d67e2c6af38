/*
 * Announces newly available power-ups one page at a time on a single card, and unlocks them only
 * once the last page is closed. Show copies the list and starts at page 0; ClosePanel, called by
 * the button or the back action, moves on through ShowPage until the list runs out. Drop is the
 * other way out: it hides the card and forgets the list without unlocking.
 */
#include "powerups/ui/pu_ui_unlock_panel.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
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

PUUIUnlockPanel* PUUIUnlockPanel::Create(GameObject* parent) {
  ui::PopupCard c = ui::BuildPopupCard(parent, "Power Up Unlock", {900, 940}, GameText("pu_unlocked_title"), ui::kGreen);
  auto* p = c.root->AddComponent<PUUIUnlockPanel>();
  p->powerUpPanel = c.root;
  p->raycaster = c.raycaster;
  p->cardScale = UIScaleAnimation(c.panel);
  p->backdrop = UIFadeAnimation(c.backdrop);
  // One way on: the close button and the big button both turn the page.
  engine::Destroy(c.close->gameObject());
  GameObject* preview = ui::Centered(c.panel, "Preview", {0.5f, 0.5f}, {250, 250}, {0, 150});
  p->previewBackground = ui::AddImage(preview, ui::ButtonFace(), ui::kBlue);
  p->powerUpPurchasePreview =
      ui::AddIcon(ui::Centered(preview, "Icon", {0.5f, 0.5f}, {160, 160}, {0, 8}), ui::PowerUpIcon(PUType::DestroyPlank));
  p->powerUpNameText = ui::AddLabel(ui::Centered(c.panel, "Name", {0.5f, 0.5f}, {760, 90}, {0, -40}), "", 64,
                                    ui::kInk, ui::kTitleFont);
  p->powerUpNameText->SetBestFit(32, 64);
  // With wrapping off the name stays on one line, and best fit handles long ones between sizes 32
  // and 64.
  p->powerUpNameText->SetWrap(false);
  p->powerUpPurchaseDescriptionText = ui::AddLabel(
      ui::Centered(c.panel, "Description", {0.5f, 0.5f}, {760, 110}, {0, -140}), "", 44, ui::kInk, ui::kBodyFont);
  p->powerUpPurchaseDescriptionText->SetBestFit(24, 44);
  GameObject* ok = ui::Centered(c.panel, "Continue", {0.5f, 0}, {480, 160}, {0, 130});
  p->closeButton = ui::AddButton(ok, GameText("pu_got_it"), ui::kGreen, 64);
  // The button is connected here, so this panel needs no separate Init call before Show.
  Ref<PUUIUnlockPanel> self(p);
  p->closeButton->onClick.Add([self] {
    PUUIUnlockPanel* q = self.get();
    if (!q || !q->IsOpened()) return;
    ui::ButtonFeedback();
    q->ClosePanel();
  });
  c.root->SetActive(false);
  return p;
}

bool PUUIUnlockPanel::IsOpened() const { return powerUpPanel->ActiveSelf(); }

void PUUIUnlockPanel::Show(const std::vector<PUSettings*>& powerUps) {
  // An empty list has no page 0, and ShowPage would read past its end.
  if (powerUps.empty()) return;
  unlockedPowerUps = powerUps;
  pageIndex = 0;
  powerUpPanel->SetActive(true);
  raycaster->SetEnabled(true);
  backdrop.FadeTo(0.55f, 0.25f);
  cardScale.Show(1.05f, 0.35f);
  ShowPage();
  UIController::OnPopupWindowOpened(this);
}

// Expects pageIndex to lie inside the list; Show and ClosePanel check that before calling.
void PUUIUnlockPanel::ShowPage() {
  const PUSettings* s = unlockedPowerUps[static_cast<size_t>(pageIndex)];
  powerUpPurchasePreview->SetSprite(ui::PowerUpIcon(s->type));
  previewBackground->SetColor(ui::PowerUpColor(s->type));
  powerUpNameText->SetText(GameText(ui::PowerUpNameId(s->type)));
  powerUpPurchaseDescriptionText->SetText(GameText(s->description));
  // Turning pages quickly can catch the last icon tween still running, and two tweens would fight
  // over the same scale.
  if (iconCase) iconCase->Kill();
  GameObject* icon = previewBackground->gameObject();
  Ref<GameObject> ref(icon);
  icon->transform().SetLocalScale({0.6f, 0.6f, 1});
  iconCase = Tween::Float(0.6f, 1, 0.25f, [ref](float v) {
    if (GameObject* g = ref.get()) g->transform().SetLocalScale({v, v, 1});
  });
  // BackOut swings a little past full size before settling at 1. Unscaled time lets it play even
  // while game time is stopped.
  iconCase->SetEasing(Ease::Type::BackOut)->SetUnscaledTime(true)->SetTarget(icon);
}

void PUUIUnlockPanel::Drop() {
  if (!IsOpened()) return;
  if (iconCase) iconCase->Kill();
  cardScale.Stop();
  backdrop.Stop();
  powerUpPanel->SetActive(false);
  unlockedPowerUps.clear();
  UIController::OnPopupWindowClosed(this);
}

void PUUIUnlockPanel::ClosePanel() {
  if (!IsOpened()) return;
  // With two power-ups the first close makes pageIndex 1 and shows the second page; the next makes
  // it 2, which falls through to the real closing.
  if (++pageIndex < static_cast<int>(unlockedPowerUps.size())) {
    ShowPage();
    return;
  }
  if (iconCase) iconCase->Kill();
  cardScale.Stop();
  backdrop.Stop();
  powerUpPanel->SetActive(false);
  UIController::OnPopupWindowClosed(this);
  // The list moves to a local before anything is unlocked, so the loop stays valid and the panel
  // is already closed and empty if an unlock leads to another Show.
  std::vector<PUSettings*> list;
  list.swap(unlockedPowerUps);
  for (PUSettings* s : list) PUController::UnlockPowerUp(s->type);
}
