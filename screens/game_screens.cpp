/*
 * Owns the page stack of the game and moves the player between home page, level and end pages.
 * Build creates the pages under one canvas and then has the controller initialise them. Level
 * events from the game flow arrive here and are passed to the game page or turned into page
 * changes. Delayed changes remember levelGeneration, which rises whenever a level starts or the
 * main menu opens, so one that belongs to an abandoned level does nothing. Update makes the first
 * choice between level 1 and the home page once the loading screen has gone.
 */
#include "screens/game_screens.h"

#include "cash_rewards/ui_big_money_award.h"
#include "cash_rewards/ui_chooes_platform.h"
#include "cash_rewards/ui_money_gift.h"
#include "cash_rewards/ui_withdraw.h"
#include "engine/core/game_object.h"
#include "engine/time/tween.h"
#include "engine/ui/canvas.h"
#include "lives/lives_system.h"
#include "lives/ui/ui_add_lives_panel.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "screens/controller/overlay.h"
#include "screens/controller/ui_controller.h"
#include "screens/end/ui_complete.h"
#include "screens/end/ui_game_over.h"
#include "screens/game/ui_game.h"
#include "screens/map/map_behavior.h"
#include "screens/menu/ui_main_menu.h"
#include "screens/pause/ui_pause.h"
#include "screens/settings/ui_settings.h"
#include "screens/store/ui_skin_store.h"
#include "screens/store/ui_store.h"
#include "screens/ui/ui_kit.h"
#include "screens/ui/widgets.h"
#include "startup/loading/loading_graphics.h"
#include "tutorials/tutorial_controller.h"

using namespace engine;

void GameScreens::Build() {
  Canvas* canvas = ui::MakeCanvas("[GAME SCREENS]", 10);
  canvas->gameObject()->SetParent(gameObject(), false);
  GameObject* root = canvas->gameObject();
  // The level map is drawn under every page.
  MapBehavior::Create(gameObject(), MapAsset::Load(), MAP_SORT_ORDER);
  controller = root->AddComponent<UIController>();
  ui::PageRoot(root, "Main Menu")->AddComponent<UIMainMenu>()->Build();
  game = ui::PageRoot(root, "Game")->AddComponent<UIGame>();
  game->Build();
  ui::PageRoot(root, "Money Gift")->AddComponent<UIMoneyGift>()->Build();
  ui::PageRoot(root, "Big Money Award")->AddComponent<UIBigMoneyAward>()->Build();
  ui::PageRoot(root, "Level Complete")->AddComponent<UIComplete>()->Build();
  ui::PageRoot(root, "Game Over")->AddComponent<UIGameOver>()->Build();
  ui::PageRoot(root, "Coin Shop")->AddComponent<UIStore>()->Build();
  ui::PageRoot(root, "Payout Platform")->AddComponent<UIChooesPlatform>()->Build();
  ui::PageRoot(root, "Withdraw")->AddComponent<UIWithdraw>()->Build();
  ui::PageRoot(root, "Pause")->AddComponent<UIPause>()->Build();
  ui::PageRoot(root, "Settings")->AddComponent<UISettings>()->Build();
  ui::PageRoot(root, "Add Lives")->AddComponent<UIAddLivesPanel>()->Build();
  ui::PageRoot(root, "Skin Store")->AddComponent<UISkinStore>()->Build();
  // Comes after the last Build call because page initialisation uses the built widgets;
  // UIGame::Init, for one, dereferences its buttons and its replay offer.
  controller->Init();
  controller->InitPages();
}

void GameScreens::OnGameStarted() {
  // A new player goes straight into level 1, once the loading screen is gone so that none of its
  // count-down is spent behind it; a returning player starts on the home page.
  startPending = true;
}

// Shared by the way home and the way into a level, so neither leaves a result page or the pause
// pop-up on top.
void GameScreens::HideEndPages() {
  UIController::DisablePage<UIMoneyGift>();
  UIController::DisablePage<UIBigMoneyAward>();
  UIController::DisablePage<UIPause>();
  UIController::DisablePage<UIComplete>();
  UIController::DisablePage<UIGameOver>();
}

void GameScreens::OpenMainMenu() {
  // Makes any completion or failure sequence still waiting stale, so it cannot open its page over
  // the menu.
  ++levelGeneration;
  HideEndPages();
  UIController::DisablePage<UIGame>();
  UIController::DisablePage<UIStore>();
  UIController::DisablePage<UIChooesPlatform>();
  UIController::DisablePage<UIWithdraw>();
  UIController::DisablePage<UISkinStore>();
  UIController::ShowPage<UIMainMenu>();
  if (MapBehavior* map = MapBehavior::Instance()) map->Show();
}

void GameScreens::ShowGamePage() {
  HideEndPages();
  UIController::DisablePage<UIMainMenu>();
  UIController::DisablePage<UIStore>();
  if (MapBehavior* map = MapBehavior::Instance()) map->Hide();
  UIController::DisablePage<UIChooesPlatform>();
  UIController::DisablePage<UIWithdraw>();
  UIController::DisablePage<UISkinStore>();
  UIController::ShowPage<UIGame>();
}

void GameScreens::OnLevelStarted(int levelNumber, int stageCount) {
  // Restarting a level counts as well: a result still pending from the previous attempt is
  // dropped.
  ++levelGeneration;
  // Play has no use for the store's pictures; the home page has them made again.
  if (auto* store = UIController::GetPage<UISkinStore>()) store->ReleasePictures();
  ShowGamePage();
  game->UpdateLevelNumber(levelNumber);
  // The dots must exist before one is lit, and spawning resets their colours, so SetActiveStage
  // has to follow.
  game->SpawnLevelStages(stageCount);
  game->SetActiveStage(0);
  // Clears a hint left from the previous attempt, along with its waiting replay offer.
  game->HideNoMoreMovesIndicator(true);
}

void GameScreens::SetActiveStage(int stageIndex) { game->SetActiveStage(stageIndex); }

void GameScreens::ShowStageComplete(std::function<void()> onCovered) { game->ShowStageComplete(std::move(onCovered)); }

void GameScreens::ShowNoMoreMovesIndicator() { game->ShowNoMoreMovesIndicator(); }

void GameScreens::HideNoMoreMovesIndicator(bool immediately) { game->HideNoMoreMovesIndicator(immediately); }

void GameScreens::OnLevelCompleted() {
  game->HideNoMoreMovesIndicator(true);
  // A plank still falling may end the level under the pause pop-up.
  UIController::DisablePage<UIPause>();
  // Captured by value: if this is 7 and the player goes to the menu, the counter becomes 8 and the
  // callback holding 7 returns without doing anything.
  int generation = levelGeneration;
  Ref<GameScreens> self(this);
  Tween::DelayedCall(
      COMPLETE_DELAY,
      [self, generation] {
        GameScreens* s = self.get();
        if (!s || s->levelGeneration != generation) return;
        // The generation is checked again in the inner callback, because another level or the menu
        // may open while the game page is hiding.
        UIController::HidePage<UIGame>([self, generation] {
          GameScreens* t = self.get();
          // The money gift leads on to the level-complete page.
          if (t && t->levelGeneration == generation) UIController::ShowPage<UIMoneyGift>();
        });
      },
      true);
}

// Unlike completion there is no delay: the game page starts hiding at once, and the game-over page
// follows from the callback if the level is still the same.
void GameScreens::OnLevelFailed() {
  game->HideNoMoreMovesIndicator(true);
  int generation = levelGeneration;
  Ref<GameScreens> self(this);
  UIController::HidePage<UIGame>([self, generation] {
    GameScreens* t = self.get();
    if (t && t->levelGeneration == generation) UIController::ShowPage<UIGameOver>();
  });
}

// Wider than its name: it is also true when no level is in play, on full pages such as the store,
// and while the stage-complete cover is up.
bool GameScreens::IsPopupOpened() const {
  // The board takes touches only while a level is in play and nothing covers it.
  return !GameController::IsGameActive() || UIController::IsPopupOpened() || UIController::IsDisplayed<UIComplete>() ||
         UIController::IsDisplayed<UIMoneyGift>() || UIController::IsDisplayed<UIBigMoneyAward>() ||
         UIController::IsDisplayed<UIGameOver>() || UIController::IsDisplayed<UIMainMenu>() ||
         UIController::IsDisplayed<UIStore>() || UIController::IsDisplayed<UIChooesPlatform>() ||
         UIController::IsDisplayed<UIWithdraw>() || UIController::IsDisplayed<UISettings>() ||
         UIController::IsDisplayed<UISkinStore>() || Overlay::IsShown() ||
         (game && game->IsStageCoverShown());
}

bool GameScreens::NoMoreMovesShown() const { return game && game->IsNoMoreMovesShown(); }

void GameScreens::Update() {
  if (startPending && !LoadingGraphics::IsShowing()) {
    // Cleared before anything is opened, so the start choice is made a single time.
    startPending = false;
    // Without a life to stake the player waits on the home page.
    bool newPlayer = LevelController::DisplayedLevelIndex() == 0 && LevelController::MaxReachedLevelIndex() == 0;
    // A lives system that is not initialised, or is in infinite mode, does not hold the player
    // back.
    bool noLife = LivesSystem::IsInitialized() && LivesSystem::Lives() < 1 && !LivesSystem::InfiniteMode();
    if (!newPlayer || noLife) {
      if (GameController* c = GameController::Instance()) c->OpenMainMenu();
      return;
    }
    // The first lesson is started before the level loads, and only if it is unfinished and
    // tutorials are neither switched off nor skipped. The level loads in either case.
    if (GameController::Data().showTutorial && !TutorialController::IsTutorialSkipped())
      if (ITutorial* first = TutorialController::GetTutorial(TutorialID::FirstLevel); first && !first->IsFinished())
        first->StartTutorial();
    GameController::LoadLevel(LevelController::DisplayedLevelIndex(), nullptr);
  }
}
