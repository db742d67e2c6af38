#include "screens/menu/ui_main_menu.h"

#include "economy/currency_ui_panel.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/format.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "lives/lives_system.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "screens/controller/overlay.h"
#include "screens/controller/ui_controller.h"
#include "screens/store/ui_skin_store.h"
#include "screens/store/ui_store.h"
#include "screens/ui/game_texts.h"
#include "screens/ui/ui_kit.h"
#include "screens/ui/widgets.h"

using namespace engine;

void UIMainMenu::Build() {
  GameObject* root = gameObject();
  ui::AddImage(ui::Fill(root, "Background"), ui::Gradient(Color::Hex(0x5B74D6), Color::Hex(0x1E2758)));
  safeArea = ui::Fill(root, "Safe Area");
  fade = UIFadeAnimation(ui::AddGroup(root, 1));
  coinsPanel = ui::CoinCounter(safeArea, {0, 1}, {175, -95});
  ui::LivesBadge(safeArea, {1, 1}, {-180, -95}, &livesCount, &livesStatus);

  GameObject* logo = ui::Centered(safeArea, "Logo", {0.5f, 0.5f}, {760, 420}, {0, 380});
  ui::AddImage(logo, ui::RoundedPanel(), Color(1, 1, 1, 0.12f))->SetRaycastTarget(false);
  ui::AddIcon(ui::Centered(logo, "Coin", {0.5f, 0.5f}, {220, 220}, {0, 40}), ui::CoinIcon());
  Text* name = ui::AddLabel(ui::Centered(logo, "Name", {0.5f, 0}, {700, 120}, {0, 80}), GameText("game_title"), 92, Color::White(),
                            ui::kTitleFont);
  name->SetShadow(Color(0, 0, 0, 0.35f), {0, -5});
  name->SetBestFit(44, 92);
  name->SetWrap(false);

  GameObject* level = ui::Centered(safeArea, "Level", {0.5f, 0.5f}, {700, 120}, {0, -60});
  levelText = ui::AddLabel(level, "Level 1", 84, ui::kGold, ui::kTitleFont);
  levelText->SetShadow(Color(0, 0, 0, 0.35f), {0, -5});
  levelText->SetBestFit(40, 84);
  levelText->SetWrap(false);
  levelScale = UIScaleAnimation(level);

  GameObject* play = ui::Centered(safeArea, "Play", {0.5f, 0.5f}, {560, 200}, {0, -260});
  playButton = ui::AddButton(play, GameText("play"), ui::kGreen, 90);
  playScale = UIScaleAnimation(play);

  GameObject* shop = ui::Centered(safeArea, "Shop", {0.5f, 0.5f}, {420, 150}, {0, -470});
  shopButton = ui::AddButton(shop, GameText("shop"), ui::kOrange, 60);
  ui::ButtonLabel(shopButton)->gameObject()->GetComponent<RectTransform>()->Stretch(110, 14, 30, 0);
  ui::AddIcon(ui::Centered(shop, "Coin", {0, 0.5f}, {90, 90}, {80, 8}), ui::CoinIcon());

  GameObject* skins = ui::Centered(safeArea, "Skins", {0.5f, 0.5f}, {420, 150}, {0, -640});
  skinsButton = ui::AddButton(skins, GameText("skins"), ui::kBlue, 60);
}

void UIMainMenu::Init() {
  coinsPanel->Init();
  Ref<UIMainMenu> self(this);
  playButton->onClick.Add([self] {
    if (auto* p = self.get()) p->PlayButton();
  });
  shopButton->onClick.Add([self] {
    UIMainMenu* p = self.get();
    if (!p || p->leaving || !p->IsPageDisplayed()) return;
    ui::ButtonFeedback();
    p->leaving = true;
    UIController::HidePage<UIMainMenu>([] { UIStore::Open([] { UIController::ShowPage<UIMainMenu>(); }); });
  });
  skinsButton->onClick.Add([self] {
    UIMainMenu* p = self.get();
    if (!p || p->leaving || !p->IsPageDisplayed()) return;
    ui::ButtonFeedback();
    p->leaving = true;
    UIController::HidePage<UIMainMenu>([] { UISkinStore::Open([] { UIController::ShowPage<UIMainMenu>(); }); });
  });
  if (UIController* c = UIController::Instance())
    c->notchSaveArea.RegisterRectTransform(safeArea->GetComponent<RectTransform>());
}

void UIMainMenu::Refresh() {
  ui::RefreshLivesBadge(livesCount, livesStatus);
  bool canPlay = LivesSystem::Lives() > 0 || LivesSystem::InfiniteMode() || !LivesSystem::IsInitialized();
  playButton->SetInteractable(canPlay && !leaving);
  if (Text* label = ui::ButtonLabel(playButton)) label->SetText(GameText(canPlay ? "play" : "no_lives"));
}

void UIMainMenu::PlayShowAnimation() {
  leaving = false;
  coinsPanel->Activate();
  levelText->SetText(Format(GameText("level_label"), LevelController::DisplayedLevelIndex() + 1));
  fade.Show(0.3f, 0, true);
  levelScale.Show(1.05f, 0.5f);
  playScale.Show(1.05f, 0.5f, 0.15f);
  if (!livesSubscription) {
    Ref<UIMainMenu> self(this);
    livesSubscription = LivesSystem::StatusChanged().Add([self](const LivesStatus&) {
      if (auto* p = self.get()) p->Refresh();
    });
  }
  Refresh();
  UIController::OnPageOpened(this);
}

void UIMainMenu::PlayHideAnimation() {
  coinsPanel->Disable();
  if (livesSubscription) LivesSystem::StatusChanged().Remove(livesSubscription);
  livesSubscription = 0;
  Ref<UIMainMenu> self(this);
  fade.Hide(0.3f, 0, false, [self] {
    if (auto* p = self.get()) UIController::OnPageClosed(p);
  });
}

void UIMainMenu::PlayButton() {
  if (leaving || !IsPageDisplayed()) return;
  if (LivesSystem::IsInitialized() && LivesSystem::Lives() < 1 && !LivesSystem::InfiniteMode()) return;
  ui::ButtonFeedback();
  leaving = true;
  playButton->SetInteractable(false);
  Ref<UIMainMenu> self(this);
  Overlay::Show(0.3f, [self] {
    if (auto* p = self.get()) UIController::DisablePage(p);
    GameController::LoadLevel(LevelController::DisplayedLevelIndex(), nullptr);
    Overlay::Hide(0.3f);
  }, true);
}
