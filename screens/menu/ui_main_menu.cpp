/*
 * Builds the menu page in code, wires its buttons and runs its opening and closing. Build comes
 * first, as Init uses the widgets it makes; an opening then subscribes to lives changes and map
 * taps, and a closing drops both. The play button and a map tap share one path, which checks for a
 * life, covers the screen and loads the level. The leaving flag ties the exits together: the first
 * to go through sets it, the others then do nothing, and only the next opening clears it.
 */
#include "screens/menu/ui_main_menu.h"

#include "cash_rewards/cash_art.h"
#include "cash_rewards/ui_withdraw.h"
#include "economy/currency_ui_panel.h"
#include "economy/skins/skin_controller.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/format.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "lives/lives_system.h"
#include "lives/ui/lives_indicator.h"
#include "lives/ui/ui_add_lives_panel.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/skins/plank_skins_database.h"
#include "screens/controller/overlay.h"
#include "screens/controller/ui_controller.h"
#include "screens/map/map_behavior.h"
#include "screens/settings/ui_settings.h"
#include "screens/store/ui_skin_store.h"
#include "screens/store/ui_store.h"
#include "screens/ui/game_texts.h"
#include "screens/ui/ui_kit.h"
#include "screens/ui/widgets.h"

using namespace engine;

void UIMainMenu::Build() {
  GameObject* root = gameObject();
  // The map shows through; soft shades at the top and bottom keep the counters and the button legible.
  GameObject* topShade = ui::Element(root, "Top Shade", {0.5f, 1}, {0, 300});
  // Anchored to both side edges with a width of 0, the shade spans the full width of the root; the
  // pivot at the top makes its 300 units hang downwards.
  topShade->GetComponent<RectTransform>()->SetAnchors({0, 1}, {1, 1});
  topShade->GetComponent<RectTransform>()->SetPivot({0.5f, 1});
  // The shades take no raycasts, so they don't catch taps meant for the map behind them.
  ui::AddImage(topShade, ui::Gradient(Color(0.06f, 0.1f, 0.22f, 0.55f), Color(0.06f, 0.1f, 0.22f, 0)))->SetRaycastTarget(false);
  GameObject* bottomShade = ui::Element(root, "Bottom Shade", {0.5f, 0}, {0, 520});
  bottomShade->GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 0});
  bottomShade->GetComponent<RectTransform>()->SetPivot({0.5f, 0});
  ui::AddImage(bottomShade, ui::Gradient(Color(0.06f, 0.1f, 0.22f, 0), Color(0.06f, 0.1f, 0.22f, 0.6f)))->SetRaycastTarget(false);

  safeArea = ui::Fill(root, "Safe Area");
  fade = UIFadeAnimation(ui::AddGroup(root, 1));
  coinsPanel = ui::CoinCounter(safeArea, {0, 1}, {175, -95});
  coinsLabelScalable = UIScaleAnimation(coinsPanel->gameObject());
  LivesIndicator* lives = LivesIndicator::Create(safeArea, {1, 1}, {-180, -95});
  livesIndicatorScalable = UIScaleAnimation(lives->gameObject());
  SettingsPanelButton::Create(safeArea, {0, 1}, {100, -230});

  GameObject* play = ui::Centered(safeArea, "Play", {0.5f, 0}, {620, 200}, {0, 250});
  // The 1 is only a first text: Refresh puts in the real level, or the no-lives text, at each
  // opening.
  playButton = ui::AddButton(play, Format(GameText("level_label"), 1), ui::kGreen, 84);
  playButtonText = ui::ButtonLabel(playButton);
  playButtonText->SetBestFit(40, 84);
  playButtonText->SetWrap(false);
  tapToPlayRect = UIScaleAnimation(play);

  GameObject* shop = ui::Centered(safeArea, "Shop", {1, 0}, {200, 200}, {-130, 560});
  Button* shopFace = ui::AddButton(shop, GameText("shop"), ui::kOrange, 40);
  Text* shopLabel = ui::ButtonLabel(shopFace);
  shopLabel->gameObject()->GetComponent<RectTransform>()->Stretch(10, 18, 10, 110);
  shopLabel->SetBestFit(24, 40);
  shopLabel->SetWrap(false);
  ui::AddIcon(ui::Centered(shop, "Coin", {0.5f, 0.5f}, {100, 100}, {0, 26}), ui::CoinIcon());
  shopButton = UIMainMenuButton(shop->GetComponent<RectTransform>(), shopFace);

  GameObject* cash = ui::Centered(safeArea, "Cash", {0, 1}, {300, 120}, {330, -230});
  cashButton = ui::AddButton(cash, GameText("cash_button"), ui::kGreen, 50);
  ui::ButtonLabel(cashButton)->gameObject()->GetComponent<RectTransform>()->Stretch(110, 14, 20, 0);
  ui::AddIcon(ui::Centered(cash, "Note", {0, 0.5f}, {100, 72}, {68, 8}), cash_art::Banknote());

  // Above the shop on the same side, sliding in and out with it.
  GameObject* skins = ui::Centered(safeArea, "Skins", {1, 0}, {200, 200}, {-130, 790});
  Button* skinsFace = ui::AddButton(skins, GameText("skins"), ui::kBlue, 40);
  Text* skinsLabel = ui::ButtonLabel(skinsFace);
  skinsLabel->gameObject()->GetComponent<RectTransform>()->Stretch(10, 18, 10, 110);
  skinsLabel->SetBestFit(24, 40);
  skinsLabel->SetWrap(false);
  ui::AddIcon(ui::Centered(skins, "Planks", {0.5f, 0.5f}, {100, 100}, {0, 26}), ui::PlanksIcon());
  skinsButton = UIMainMenuButton(skins->GetComponent<RectTransform>(), skinsFace);
}

void UIMainMenu::Init() {
  coinsPanel->Init();
  // The anchored x given in Build, -130, is saved here as the place to slide back to, so this must
  // run before anything moves the buttons. The hidden place is 300 to the right of the right-edge
  // anchor.
  shopButton.Init(STORE_AD_RIGHT_OFFSET_X);
  skinsButton.Init(STORE_AD_RIGHT_OFFSET_X);
  // The handlers hold a Ref and test what it yields, so a click or callback that comes when the
  // page is gone does nothing.
  Ref<UIMainMenu> self(this);
  playButton->onClick.Add([self] {
    if (auto* p = self.get()) p->PlayButton();
  });
  shopButton.Button()->onClick.Add([self] {
    if (auto* p = self.get()) p->IAPStoreButton();
  });
  cashButton->onClick.Add([self] {
    UIMainMenu* p = self.get();
    if (!p || p->leaving || !p->IsPageDisplayed()) return;
    ui::ButtonFeedback();
    // The menu leaves only if this returns true; setting leaving before the test would block every
    // exit after a refused click.
    if (!CashPages::OpenFromMainMenu()) return;
    p->leaving = true;
    UIController::HidePage<UIMainMenu>();
  });
  skinsButton.Button()->onClick.Add([self] {
    UIMainMenu* p = self.get();
    if (!p || p->leaving || !p->IsPageDisplayed()) return;
    ui::ButtonFeedback();
    p->leaving = true;
    // The store opens from the hide callback and is itself given a callback that shows the menu
    // again, which is what clears leaving.
    UIController::HidePage<UIMainMenu>([] { UISkinStore::Open([] { UIController::ShowPage<UIMainMenu>(); }); });
  });
  if (UIController* c = UIController::Instance())
    c->notchSaveArea.RegisterRectTransform(safeArea->GetComponent<RectTransform>());
}

bool UIMainMenu::CanPlay() const {
  // Before the lives system is set up its count is not relied on, and play is allowed.
  return LivesSystem::Lives() > 0 || LivesSystem::InfiniteMode() || !LivesSystem::IsInitialized();
}

void UIMainMenu::Refresh() {
  bool canPlay = CanPlay();
  // Without a life the button stays pressable: it offers one on the add-lives page.
  playButton->SetInteractable(!leaving);
  playButtonText->SetText(canPlay ? Format(GameText("level_label"), LevelController::MaxReachedLevelIndex() + 1)
                                  : GameText("no_lives"));
}

void UIMainMenu::PlayShowAnimation() {
  leaving = false;
  if (showHideStoreAdButtonDelayTweenCase) showHideStoreAdButtonDelayTweenCase->Kill();
  shopButton.Hide(true);
  skinsButton.Hide(true);
  coinsPanel->Activate();
  fade.Show(0.3f, 0, true);
  tapToPlayRect.Show(1.2f, 0.55f);
  coinsLabelScalable.Show(1.1f, 0.5f);
  livesIndicatorScalable.Show(1.1f, 0.5f);
  // An id of 0 means not subscribed. The test keeps a second opening, with no closing in between,
  // from adding the handler twice.
  if (!livesSubscription) {
    Ref<UIMainMenu> self(this);
    livesSubscription = LivesSystem::StatusChanged().Add([self](const LivesStatus&) {
      if (auto* p = self.get()) p->Refresh();
    });
  }
  Ref<UIMainMenu> self(this);
  showHideStoreAdButtonDelayTweenCase = Tween::DelayedCall(0.12f, [self] {
    if (auto* p = self.get()) {
      p->shopButton.Show(false);
      p->skinsButton.Show(false);
    }
  });
  if (!levelClickSubscription)
    levelClickSubscription = MapLevelAbstractBehavior::OnLevelClicked().Add([self](int levelId) {
      if (auto* p = self.get()) p->OnLevelOnMapSelected(levelId);
    });
  Refresh();
  // The skins button is one tap away from here: have the store's pictures made by then.
  UISkinStore::PreparePicturesAhead();
  // Opening is reported at once, while closing is reported only from the callback of its fade.
  UIController::OnPageOpened(this);
}

void UIMainMenu::PlayHideAnimation() {
  // A menu closed within 0.12 seconds of opening still has this call waiting, and it would slide
  // the buttons in on a closing page.
  if (showHideStoreAdButtonDelayTweenCase) showHideStoreAdButtonDelayTweenCase->Kill();
  coinsPanel->Disable();
  if (livesSubscription) LivesSystem::StatusChanged().Remove(livesSubscription);
  livesSubscription = 0;
  if (levelClickSubscription) MapLevelAbstractBehavior::OnLevelClicked().Remove(levelClickSubscription);
  levelClickSubscription = 0;
  shopButton.Hide(false);
  skinsButton.Hide(false);
  Ref<UIMainMenu> self(this);
  fade.Hide(0.3f, 0, false, [self] {
    if (auto* p = self.get()) UIController::OnPageClosed(p);
  });
}

void UIMainMenu::PlayButton() { OnPlayTriggered(LevelController::MaxReachedLevelIndex()); }

void UIMainMenu::OnLevelOnMapSelected(int levelId) { OnPlayTriggered(levelId); }

void UIMainMenu::OnPlayTriggered(int levelId) {
  if (leaving || !IsPageDisplayed()) return;
  if (!CanPlay()) {
    // Without a life, the button or a map tap offers one; the level starts once it is had.
    ui::ButtonFeedback();
    Ref<UIMainMenu> self(this);
    // leaving is still false at this point, so a declined offer leaves the menu in use. A received
    // life runs the whole method again, tests included, for the level first asked for.
    UIAddLivesPanel::Show([self, levelId](bool lifeReceived) {
      if (auto* p = self.get(); p && lifeReceived) p->OnPlayTriggered(levelId);
    });
    return;
  }
  ui::ButtonFeedback();
  // Set before the overlay starts, so a second tap during its 0.3 seconds can't load a level
  // twice.
  leaving = true;
  playButton->SetInteractable(false);
  MapBehavior::DisableScroll();
  Ref<UIMainMenu> self(this);
  // The page is switched off and the level loaded from the overlay's callback, and then the
  // overlay is lifted. The level still loads if the page is gone by then.
  Overlay::Show(0.3f, [self, levelId] {
    if (auto* p = self.get()) UIController::DisablePage(p);
    GameController::LoadLevel(levelId, nullptr);
    Overlay::Hide(0.3f);
  }, true);
}

void UIMainMenu::IAPStoreButton() {
  if (leaving || !IsPageDisplayed() || UIController::IsDisplayed<UIStore>()) return;
  ui::ButtonFeedback();
  leaving = true;
  // Scrolling stays off from here until the store's callback turns it on again, just before the
  // menu is shown.
  MapBehavior::DisableScroll();
  UIController::HidePage<UIMainMenu>([] {
    UIStore::Open([] {
      MapBehavior::EnableScroll();
      UIController::ShowPage<UIMainMenu>();
    });
  });
}
