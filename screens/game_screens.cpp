#include "screens/game_screens.h"

#include "engine/core/game_object.h"
#include "engine/time/tween.h"
#include "engine/ui/canvas.h"
#include "lives/lives_system.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "screens/controller/overlay.h"
#include "screens/controller/ui_controller.h"
#include "screens/end/ui_complete.h"
#include "screens/end/ui_game_over.h"
#include "screens/game/ui_game.h"
#include "screens/menu/ui_main_menu.h"
#include "screens/store/ui_skin_store.h"
#include "screens/store/ui_store.h"
#include "screens/ui/ui_kit.h"
#include "screens/ui/widgets.h"
#include "startup/loading/loading_graphics.h"

using namespace engine;

void GameScreens::Build() {
  Canvas* canvas = ui::MakeCanvas("[GAME SCREENS]", 10);
  canvas->gameObject()->SetParent(gameObject(), false);
  GameObject* root = canvas->gameObject();
  controller = root->AddComponent<UIController>();
  ui::PageRoot(root, "Main Menu")->AddComponent<UIMainMenu>()->Build();
  game = ui::PageRoot(root, "Game")->AddComponent<UIGame>();
  game->Build();
  ui::PageRoot(root, "Level Complete")->AddComponent<UIComplete>()->Build();
  ui::PageRoot(root, "Game Over")->AddComponent<UIGameOver>()->Build();
  ui::PageRoot(root, "Coin Shop")->AddComponent<UIStore>()->Build();
  ui::PageRoot(root, "Skin Store")->AddComponent<UISkinStore>()->Build();
  controller->Init();
  controller->InitPages();
}

void GameScreens::OnGameStarted() {
  // A new player goes straight into level 1, once the loading screen is gone so that none of its
  // count-down is spent behind it; a returning player starts on the home page.
  startPending = true;
}

void GameScreens::HideEndPages() {
  UIController::DisablePage<UIComplete>();
  UIController::DisablePage<UIGameOver>();
}

void GameScreens::OpenMainMenu() {
  ++levelGeneration;
  HideEndPages();
  UIController::DisablePage<UIGame>();
  UIController::DisablePage<UIStore>();
  UIController::DisablePage<UISkinStore>();
  UIController::ShowPage<UIMainMenu>();
}

void GameScreens::ShowGamePage() {
  HideEndPages();
  UIController::DisablePage<UIMainMenu>();
  UIController::DisablePage<UIStore>();
  UIController::DisablePage<UISkinStore>();
  UIController::ShowPage<UIGame>();
}

void GameScreens::OnLevelStarted(int levelNumber, int stageCount) {
  ++levelGeneration;
  ShowGamePage();
  game->UpdateLevelNumber(levelNumber);
  game->SpawnLevelStages(stageCount);
  game->SetActiveStage(0);
  game->HideNoMoreMovesIndicator(true);
}

void GameScreens::SetActiveStage(int stageIndex) { game->SetActiveStage(stageIndex); }

void GameScreens::ShowStageComplete(std::function<void()> onCovered) { game->ShowStageComplete(std::move(onCovered)); }

void GameScreens::ShowNoMoreMovesIndicator() { game->ShowNoMoreMovesIndicator(); }

void GameScreens::HideNoMoreMovesIndicator(bool immediately) { game->HideNoMoreMovesIndicator(immediately); }

void GameScreens::OnLevelCompleted() {
  game->HideNoMoreMovesIndicator(true);
  int generation = levelGeneration;
  Ref<GameScreens> self(this);
  Tween::DelayedCall(
      COMPLETE_DELAY,
      [self, generation] {
        GameScreens* s = self.get();
        if (!s || s->levelGeneration != generation) return;
        UIController::HidePage<UIGame>([self, generation] {
          GameScreens* t = self.get();
          if (t && t->levelGeneration == generation) UIController::ShowPage<UIComplete>();
        });
      },
      true);
}

void GameScreens::OnLevelFailed() {
  game->HideNoMoreMovesIndicator(true);
  int generation = levelGeneration;
  Ref<GameScreens> self(this);
  UIController::HidePage<UIGame>([self, generation] {
    GameScreens* t = self.get();
    if (t && t->levelGeneration == generation) UIController::ShowPage<UIGameOver>();
  });
}

bool GameScreens::IsPopupOpened() const {
  // The board takes touches only while a level is in play and nothing covers it.
  return !GameController::IsGameActive() || UIController::IsPopupOpened() || UIController::IsDisplayed<UIComplete>() ||
         UIController::IsDisplayed<UIGameOver>() || UIController::IsDisplayed<UIMainMenu>() ||
         UIController::IsDisplayed<UIStore>() || UIController::IsDisplayed<UISkinStore>() || Overlay::IsShown() ||
         (game && game->IsStageCoverShown());
}

bool GameScreens::NoMoreMovesShown() const { return game && game->IsNoMoreMovesShown(); }

void GameScreens::Update() {
  if (startPending && !LoadingGraphics::IsShowing()) {
    startPending = false;
    // Without a life to stake the player waits on the home page.
    bool newPlayer = LevelController::DisplayedLevelIndex() == 0 && LevelController::MaxReachedLevelIndex() == 0;
    bool noLife = LivesSystem::IsInitialized() && LivesSystem::Lives() < 1 && !LivesSystem::InfiniteMode();
    if (!newPlayer || noLife) {
      if (GameController* c = GameController::Instance()) c->OpenMainMenu();
      return;
    }
    GameController::LoadLevel(LevelController::DisplayedLevelIndex(), nullptr);
  }
}
