/*
 * Starts the game scene's systems and moves the game between menu, level and result. Awake
 * publishes the controller and initialises its sibling components; Start then opens the first
 * screen. Loading a level shows its page, locks a life and marks the game active before the level
 * controller builds the board. That shared flag decides whether a completion or failure still
 * counts. Most moves are static and reach the controller, its screens or the level controller
 * through their current instances, skipping them when absent.
 */
#include "puzzle/flow/game_controller.h"

#include "ads/ads_manager.h"

#include "economy/skins/skin_store_controller.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/audio/audio_clip.h"
#include "framework/audio/audio_clips.h"
#include "framework/audio/audio_controller.h"
#include "framework/audio/music_source.h"
#include "lives/lives_system.h"
#include "powerups/pu_controller.h"
#include "puzzle/board/screw_behavior.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/timer/gameplay_timer.h"
#include "screens/particles/particles_controller.h"
#include "startup/init/game_loading.h"
#include "startup/loading/system_message.h"

using namespace engine;

namespace {
// The flag is kept beside the controller reference, so the static methods can use it without an
// instance.
struct GameState {
  Ref<GameController> controller;
  bool isGameActive = false;
};
GameState& CurrentGameState() { return Runtime::Current().Static<GameState>(); }

const GameData& Defaults() {
  static const GameData d;
  return d;
}

void PlayClip(const std::shared_ptr<AudioClip>& clip) {
  if (clip) AudioController::PlaySound(clip);
}

// True when levels can be played; otherwise the player is told why and offered the way out, and
// no level page opens over an empty board.
bool LevelsPlayable() {
  std::string reason = LevelController::UnplayableReason();
  if (reason.empty()) return true;
  // An alert already on screen is left alone, so repeated attempts to load do not stack up more of
  // them.
  if (!SystemMessage::IsAlertShown())
    SystemMessage::ShowAlert("The levels cannot be played: " + reason +
                                 ".\n\nReinstall the game, or start it with --levels and a level database that works.",
                             "Quit", [] { Runtime::Current().RequestQuit(); });
  return false;
}
}  // namespace

GameController* GameController::Instance() { return CurrentGameState().controller.get(); }

const GameData& GameController::Data() {
  // Settings can be asked for with no runtime at all, so this does not go through
  // CurrentGameState, which needs one. A missing controller or missing data also falls back to the
  // defaults.
  Runtime* rt = Runtime::CurrentOrNull();
  if (!rt) return Defaults();
  GameController* c = rt->Static<GameState>().controller.get();
  return c && c->data ? *c->data : Defaults();
}

LevelScreens* GameController::Screens() {
  GameController* c = Instance();
  return c ? c->screens.get() : nullptr;
}

bool GameController::IsGameActive() { return CurrentGameState().isGameActive; }

void GameController::Awake() {
  // Published before the other systems start, so their Init can already read the settings through
  // Data.
  CurrentGameState().controller = this;
  if (!data) data = std::make_shared<GameData>();
  levelController = GetComponent<LevelController>();
  particlesController = GetComponent<ParticlesController>();
  if (particlesController) particlesController->Init();
  if (musicSource) musicSource->Init();
  auto* skins = GetComponent<SkinController>();
  if (skins) skins->Init();
  // The store is given the skin controller, so that one is initialised first; the pointer is null
  // if the component is absent.
  if (auto* store = GetComponent<SkinStoreController>()) store->Init(skins);
  if (auto* powerUps = GetComponent<PUController>()) powerUps->Init();
  if (levelController) levelController->Init();
  if (musicSource) musicSource->Activate();
}

void GameController::Start() {
  // First frame of the game scene: the screens choose what the player sees first, unless the levels
  // cannot be played, which the player is told instead.
  if (LevelsPlayable() && screens) screens->OnGameStarted();
  // This and the next step also run when the levels cannot be played, so loading finishes in
  // either case.
  AdsManager::EnableBanner();
  GameLoading::MarkAsReadyToHide();
}

void GameController::OnDestroy() {
  // Cleared only if it still points here, so a newer controller stays registered.
  if (CurrentGameState().controller.get() == this) CurrentGameState().controller.reset();
  CurrentGameState().isGameActive = false;
}

void GameController::OpenMainMenu() {
  if (screens) screens->OpenMainMenu();
}

void GameController::LoadLevel(int index, std::function<void()> onLevelLoaded) {
  // Checked before anything changes, so a refused load locks no life and opens no page.
  if (!LevelsPlayable()) return;
  if (LevelScreens* s = Screens()) s->ShowGamePage();
  // The level's life is at stake until the level is settled (won and left, lost, or left).
  LivesSystem::LockLife();
  // Set before the level is built, so a completion or failure reported from then on is accepted.
  CurrentGameState().isGameActive = true;
  AdsManager::ShowInterstitial(nullptr);
  AdsManager::EnableBanner();
  if (LevelController* lc = LevelController::Instance()) lc->LoadLevel(index, std::move(onLevelLoaded));
}

void GameController::LoadNextLevel(std::function<void()> onLevelLoaded) {
  LoadLevel(LevelController::DisplayedLevelIndex(), std::move(onLevelLoaded));
}

void GameController::OnLevelCompleted() {
  auto& s = CurrentGameState();
  // A level is settled once: after a completion the flag is false, so a late failure is ignored,
  // and the other way round.
  if (!s.isGameActive) return;
  PlayClip(AudioController::AudioClips() ? AudioController::AudioClips()->levelComplete : nullptr);
  // Cleared before the screens are told, so a second report made from inside their handler does
  // nothing.
  s.isGameActive = false;
  if (LevelScreens* sc = Screens()) sc->OnLevelCompleted();
}

void GameController::OnLevelFailed() {
  auto& s = CurrentGameState();
  if (!s.isGameActive) return;
  s.isGameActive = false;
  if (LevelScreens* sc = Screens()) sc->OnLevelFailed();
}

void GameController::ReplayLevel() {
  // If LoadLevel then refuses, the game stays inactive instead of keeping the old level's flag.
  CurrentGameState().isGameActive = false;
  LoadLevel(LevelController::DisplayedLevelIndex(), nullptr);
}

void GameController::ReplayStage() {
  // Rebuilds just the current stage. Unlike ReplayLevel it locks no life and asks for no
  // interstitial.
  CurrentGameState().isGameActive = true;
  if (LevelController* lc = LevelController::Instance()) lc->ReloadStage();
}

void GameController::ReturnToMenu() {
  CurrentGameState().isGameActive = false;
  // The board is taken down before the menu opens, with the flag already false, so nothing
  // reported during the unloading counts as a result.
  LevelController::UnloadLevel();
  if (GameController* c = Instance()) c->OpenMainMenu();
  AdsManager::ShowInterstitial(nullptr);
  AdsManager::EnableBanner();
}

void GameController::Revive() {
  // The failure cleared this flag; without setting it again the revived level could be neither
  // completed nor failed. The board is kept as it stands, and taps are let through again.
  CurrentGameState().isGameActive = true;
  LevelController::SetRaycastEnabled(true);
}

void GameController::GrantPowerUps(const std::vector<PUPrice>* reward) {
  // A level without a reward passes null or an empty list, and nothing is granted.
  if (!reward || reward->empty()) return;
  for (const PUPrice& p : *reward) PUController::AddPowerUp(p.powerUpType, p.amount);
}

void GameController::PlayStageComplete() {
  PlayClip(AudioController::AudioClips() ? AudioController::AudioClips()->stageComplete : nullptr);
}

void GameController::PlayLevelFailed() {
  PlayClip(AudioController::AudioClips() ? AudioController::AudioClips()->levelFailed : nullptr);
}
