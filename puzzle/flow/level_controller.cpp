/*
 * Runs a level from loading to win or loss and keeps the player's progress. The static methods
 * share one LevelState held by the current Runtime, and Init must run before LoadLevel, which uses
 * the stage loader and timer that Init creates. LoadLevel picks a database level, builds its first
 * stage and opens the board to input. UpdateDestroyedPlanks then counts cleared planks and moves
 * on to the next stage or, after the last one, advances the save record and grants rewards. If the
 * gameplay timer finishes first, the level is reported as failed.
 */
#include "puzzle/flow/level_controller.h"

#include <cmath>

#include "economy/skins/skin_controller.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "powerups/pu_controller.h"
#include "puzzle/board/base_hole_behavior.h"
#include "puzzle/board/clickable_object.h"
#include "puzzle/board/hole_behavior.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/screw_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "powerups/pu_controller.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_save.h"
#include "puzzle/flow/obstructed_holes_checker.h"
#include "puzzle/input/raycast_controller.h"
#include "puzzle/level/board_geometry.h"
#include "puzzle/skins/plank_skins_database.h"
#include "puzzle/skins/skins_manager.h"
#include "puzzle/timer/gameplay_timer.h"
#include "startup/save/save_controller.h"

using namespace engine;

namespace {
struct LevelState {
  Ref<LevelController> instance;
  bool isLevelLoaded = false;
  // The level and stage pointers refer into the database's own level list, so that database has to
  // stay alive and unchanged while they are in use.
  const LevelData* level = nullptr;
  const StageData* stage = nullptr;
  int stageId = 0;
  int destroyedPlanksCounter = 0;
  LevelSave* levelSave = nullptr;
  // A second input gate beside RaycastController's own active flag; a press needs both. Winning or
  // losing closes this one, and a successful LoadLevel opens it again.
  bool isRaycastEnabled = true;
  // Set when a win raises MaxReachedLevelIndex and cleared by the next LoadLevel, so both reward
  // getters give the first-completion answer only in between.
  bool firstTimeCompletedLevel = false;
  std::unique_ptr<SkinsManager> skins;
  std::unique_ptr<StageLoader> stageLoader;
  std::unique_ptr<GameplayTimer> timer;
  Event<> levelLoaded;
  Event<> levelLeft;
  Ref<ObstructedHolesChecker> watch;
  LevelSave fallbackSave;
  int skinSelectedHook = 0;
};
LevelState& CurrentLevelState() { return Runtime::Current().Static<LevelState>(); }

// Falls back to an in-memory record when the saved one could not be opened, so callers can read
// and write progress without a null check.
LevelSave& SaveRecord() {
  auto& s = CurrentLevelState();
  return s.levelSave ? *s.levelSave : s.fallbackSave;
}
}  // namespace

LevelController* LevelController::Instance() { return CurrentLevelState().instance.get(); }
bool LevelController::IsLevelLoaded() { return CurrentLevelState().isLevelLoaded; }
const LevelData* LevelController::Level() { return CurrentLevelState().level; }
const StageData* LevelController::Stage() { return CurrentLevelState().stage; }
int LevelController::StageId() { return CurrentLevelState().stageId; }
int LevelController::DestroyedPlanksCounter() { return CurrentLevelState().destroyedPlanksCounter; }
const LevelDatabase* LevelController::Database() {
  LevelController* c = Instance();
  return c ? c->database.get() : nullptr;
}
std::string LevelController::UnplayableReason() {
  LevelController* c = Instance();
  if (!c) return {};
  return c->database ? c->database->UnplayableReason() : "no level database was given";
}
int LevelController::DisplayedLevelIndex() { return SaveRecord().DisplayLevelIndex; }
int LevelController::MaxReachedLevelIndex() { return SaveRecord().MaxReachedLevelIndex; }
bool LevelController::FirstTimeCompletedLevel() { return CurrentLevelState().firstTimeCompletedLevel; }
StageLoader* LevelController::GetStageLoader() { return CurrentLevelState().stageLoader.get(); }
GameplayTimer* LevelController::GetGameplayTimer() { return CurrentLevelState().timer.get(); }
SkinsManager* LevelController::GetSkinsManager() { return CurrentLevelState().skins.get(); }
LevelSave* LevelController::Save() { return &SaveRecord(); }
bool LevelController::IsRaycastEnabled() { return CurrentLevelState().isRaycastEnabled; }
void LevelController::SetRaycastEnabled(bool enabled) { CurrentLevelState().isRaycastEnabled = enabled; }
Event<>& LevelController::LevelLoaded() { return CurrentLevelState().levelLoaded; }
Event<>& LevelController::LevelLeft() { return CurrentLevelState().levelLeft; }

void LevelController::Init() {
  auto& s = CurrentLevelState();
  s.instance = this;
  s.levelSave = SaveController::GetSaveObject<LevelSave>("level");
  if (!s.levelSave) Log::Error("[Level Controller]: the level record could not be opened; progress will not be kept");
  // The save is marked only if clamping changed something; an intact record causes no write here.
  if (s.levelSave && ClampLevelSave(*s.levelSave)) SaveController::MarkAsSaveIsRequired();
  auto* raycast = gameObject()->GetOrAddComponent<RaycastController>();
  raycast->Init();
  s.skins = std::make_unique<SkinsManager>();
  s.stageLoader = std::make_unique<StageLoader>(*s.skins);
  s.timer = std::make_unique<GameplayTimer>();
  // The plank skin selected in the skin store, when the registry runs; it reloads the pools whenever
  // another plank skin is selected.
  if (SkinController* registry = SkinController::Instance()) {
    // If the store's selection is not a plank skin, the authored skin stays in place.
    if (auto* selected = dynamic_cast<PlankSkinData*>(registry->GetSelectedSkin<PlanksSkinsDatabase>()))
      skin = selected->PlanksSkin();
    Ref<LevelController> self(this);
    // The event is shared by every skin type, so the cast filters out selections that are not
    // plank skins. The handler goes through the Ref and does nothing once that yields null.
    s.skinSelectedHook = SkinController::SkinSelected().Add([self](ISkinData* chosen) {
      auto* plank = dynamic_cast<PlankSkinData*>(chosen);
      if (LevelController* c = self.get(); c && plank) c->SkinSelected(plank->PlanksSkin());
    });
  }
  if (skin) s.skins->LoadSkin(skin);
  s.timer->OnTimerFinished.Add([this] { OnGameplayTimerFinished(); });
}

void LevelController::SkinSelected(PlanksSkinDataRef newSkin) {
  auto& s = CurrentLevelState();
  if (!s.skins || !newSkin) return;
  bool reload = s.isLevelLoaded;
  // The stage comes down before its skin is unloaded and is rebuilt after the new skin is loaded,
  // because the board's pools belong to the skin. The rebuild brings all planks back, hence the
  // counter reset below; the timer is not restarted.
  if (reload) s.stageLoader->UnloadStage(false);
  s.skins->UnloadSkin();
  skin = newSkin;
  s.skins->LoadSkin(skin);
  if (reload && s.stage) {
    s.destroyedPlanksCounter = 0;
    s.stageLoader->LoadStage(*s.stage);
  }
}

void LevelController::OnDestroy() {
  auto& s = CurrentLevelState();
  // A hook of 0 means nothing was registered, which is the case when Init found no skin registry.
  if (s.skinSelectedHook) SkinController::SkinSelected().Remove(s.skinSelectedHook);
  s.skinSelectedHook = 0;
  StopWatch();
  // Same order as in SkinSelected: the stage goes before the skin whose pools it uses.
  if (s.stageLoader) s.stageLoader->UnloadStage(false);
  if (s.skins) s.skins->UnloadSkin();
  s.isLevelLoaded = false;
  // Cleared only while it still names this object, so a controller that has since taken over keeps
  // its registration.
  if (s.instance.get() == this) s.instance.reset();
}

void LevelController::Update() {
  if (auto* t = CurrentLevelState().timer.get()) t->Update(Time::DeltaTime());
}

void LevelController::LoadLevel(int levelIndex, std::function<void()> onLevelLoaded) {
  auto& s = CurrentLevelState();
  // Runs even when no level was loaded, so LevelLeft listeners are called at the start of every
  // load.
  UnloadLevel();
  if (levelIndex < 0 || levelIndex > LevelSave::MAX_LEVEL_INDEX) {
    int clamped = levelIndex < 0 ? 0 : LevelSave::MAX_LEVEL_INDEX;
    Log::Error("[Level Controller]: level index " + std::to_string(levelIndex) + " is out of range, loading " +
               std::to_string(clamped));
    levelIndex = clamped;
  }
  LevelSave& save = SaveRecord();
  int real;
  // A random level is replayed as the same level, unless the database no longer holds it (it shrank) or refused it.
  if (save.IsPlayingRandomLevel && levelIndex == save.DisplayLevelIndex && save.RealLevelIndex != -1 && database &&
      database->GetLevel(save.RealLevelIndex)) {
    real = save.RealLevelIndex;
  } else {
    Random& random = Runtime::Current().GameplayRandom();
    // With 30 usable levels and index 50, there is no level 50, so one is drawn, say 12.
    // RealLevelIndex becomes 12 and IsPlayingRandomLevel true, and loading index 50 again takes
    // the branch above and returns 12. Winning clears the flag, so index 51 gets a fresh draw.
    real = database ? database->GetRandomLevelIndex(levelIndex, save.LastPlayerLevelIndex, false,
                                                    [&random](int n) { return random.Range(0, n); })
                    : -1;
    save.LastPlayerLevelIndex = real;
    save.RealLevelIndex = real;
    // A failed pick of -1 also sets this flag, but the test for -1 above keeps it from being
    // replayed.
    save.IsPlayingRandomLevel = real != levelIndex;
  }
  save.DisplayLevelIndex = levelIndex;
  SaveController::MarkAsSaveIsRequired();
  s.firstTimeCompletedLevel = false;
  s.stageId = 0;
  s.level = database ? database->GetLevel(real) : nullptr;
  // Returning here leaves isLevelLoaded false, as UnloadLevel set it, so presses stay ignored and
  // neither the callback nor LevelLoaded fires.
  if (!s.level || s.level->stages.empty()) {
    Log::Error("[Level Controller]: no level to show for level index " + std::to_string(levelIndex));
    return;
  }
  s.stage = &s.level->stages[0];
  s.stageLoader->LoadStage(*s.stage);
  s.destroyedPlanksCounter = 0;
  InitTimer();
  if (LevelScreens* screens = GameController::Screens())
    screens->OnLevelStarted(levelIndex + 1, static_cast<int>(s.level->stages.size()));
  // Enable notifies the input listeners, so isLevelLoaded is switched on first; they already see a
  // loaded level when they run.
  RaycastController::Disable();
  s.isLevelLoaded = true;
  RaycastController::Enable();
  if (onLevelLoaded) onLevelLoaded();
  s.levelLoaded.Invoke();
  StartWatch();
  s.isRaycastEnabled = true;
}

void LevelController::UnloadLevel() {
  auto& s = CurrentLevelState();
  PUController::ResetBehaviors();
  if (s.stageLoader) s.stageLoader->UnloadStage(false);
  StopWatch();
  s.isLevelLoaded = false;
  // Fired last, so listeners find the stage unloaded and IsLevelLoaded false.
  s.levelLeft.Invoke();
}

// Restarts the current stage, not the whole level: stageId is kept. The old stage goes at once and
// the new one is built on the next frame, where the state is read afresh.
void LevelController::ReloadStage() {
  auto& s = CurrentLevelState();
  if (!s.level) return;
  PUController::ResetBehaviors();
  s.stageLoader->UnloadStage(false);
  s.stage = &s.level->stages[static_cast<size_t>(s.stageId)];
  s.destroyedPlanksCounter = 0;
  Tween::NextFrame([] {
    auto& st = CurrentLevelState();
    if (!st.stage) return;
    st.stageLoader->LoadStage(*st.stage);
    if (LevelScreens* screens = GameController::Screens()) screens->SetActiveStage(st.stageId);
    InitTimer();
  });
}

void LevelController::InitTimer() {
  const GameData& data = GameController::Data();
  // The global setting decides whether there is a timer at all. A stage override only replaces the
  // length, so it has no effect while the global timer is off.
  if (!data.gameplayTimer.Enabled()) return;
  auto& s = CurrentLevelState();
  float length = data.gameplayTimer.Value();
  if (s.stage && s.stage->timerOverride.Enabled()) length = s.stage->timerOverride.Value();
  s.timer->SetMaxTime(length);
  s.timer->Start();
}

void LevelController::UpdateDestroyedPlanks() {
  auto& s = CurrentLevelState();
  s.destroyedPlanksCounter += 1;
  // The stage is cleared when the count equals the loader's plank total. Each stage load therefore
  // needs the counter back at 0, and each plank may be reported only once.
  if (!s.stageLoader || s.destroyedPlanksCounter != s.stageLoader->AmountOfPlanks()) return;
  s.stageId += 1;
  // A freeze still running would otherwise restart the count behind the cover or the end pages.
  PUController::ResetBehaviors();
  s.timer->Reset();
  if (s.level && s.stageId < static_cast<int>(s.level->stages.size())) {
    // May run later, once the cover hides the board, so it reads the state again and checks that a
    // next stage still exists instead of relying on what was true when it was created.
    auto advance = [] {
      auto& st = CurrentLevelState();
      if (!st.level || st.stageId >= static_cast<int>(st.level->stages.size())) return;
      st.stageLoader->UnloadStage(true);
      st.stage = &st.level->stages[static_cast<size_t>(st.stageId)];
      st.destroyedPlanksCounter = 0;
      GameController::PlayStageComplete();
      Tween::NextFrame([] {
        auto& s2 = CurrentLevelState();
        if (!s2.stage) return;
        s2.stageLoader->LoadStage(*s2.stage);
        if (LevelScreens* screens = GameController::Screens()) screens->SetActiveStage(s2.stageId);
        InitTimer();
      });
    };
    // Without screens there is no cover to wait for, so the stage changes at once.
    if (LevelScreens* screens = GameController::Screens())
      screens->ShowStageComplete(advance);
    else
      advance();
    return;
  }
  LevelSave& save = SaveRecord();
  // Ends the replay of a random pick; the next load chooses again.
  save.IsPlayingRandomLevel = false;
  if (save.DisplayLevelIndex < LevelSave::MAX_LEVEL_INDEX) save.DisplayLevelIndex += 1;
  // With display and maximum both at 4, a win makes both 5 and counts as a first completion.
  // Replaying level index 2 moves the display to 3, leaves the maximum at 4 and counts as a
  // replay. At MAX_LEVEL_INDEX the display index no longer moves.
  if (save.MaxReachedLevelIndex < save.DisplayLevelIndex) {
    save.MaxReachedLevelIndex = save.DisplayLevelIndex;
    s.firstTimeCompletedLevel = true;
  }
  SaveController::MarkAsSaveIsRequired();
  // Must follow the first-completion test above, since GetPUReward returns null until that flag is
  // set.
  GameController::GrantPowerUps(GetPUReward());
  s.isRaycastEnabled = false;
  GameController::OnLevelCompleted();
}

void LevelController::OnGameplayTimerFinished() {
  // Closes the board to taps until the next successful LoadLevel.
  CurrentLevelState().isRaycastEnabled = false;
  GameController::OnLevelFailed();
  GameController::PlayLevelFailed();
}

const std::vector<PUPrice>* LevelController::GetPUReward() {
  auto& s = CurrentLevelState();
  if (!s.firstTimeCompletedLevel || !s.level) return nullptr;
  return &s.level->powerUpsReward;
}

int LevelController::GetCurrentLevelReward() {
  auto& s = CurrentLevelState();
  const GameData& data = GameController::Data();
  int base = s.level && s.level->overrideLevelReward.Enabled() ? s.level->overrideLevelReward.Value()
                                                               : data.coinsRewardPerLevel;
  if (s.firstTimeCompletedLevel) return base;
  // A replay pays a percentage of the base, rounded to a multiple of 10. At 50 percent, a base of
  // 25 gives 1.25, which rounds to 1 and pays 10. In the default rounding mode halves go to the
  // even neighbour, so a base of 50 gives 2.5, then 2, and pays 20.
  double x = data.replayingLevelRewardPercent.Handle(0) / 100.0 * base / 10.0;
  return static_cast<int>(std::nearbyint(x)) * 10;
}

void LevelController::ClampMaxReachedLevel() {
  LevelSave& save = SaveRecord();
  const LevelDatabase* db = Database();
  // An empty database has no last index, so the record is left alone. With 10 levels, a stored
  // index of 12 comes down to 9.
  if (!db || db->AmountOfLevels() == 0) return;
  int last = db->AmountOfLevels() - 1;
  if (save.MaxReachedLevelIndex > last) save.MaxReachedLevelIndex = last;
  if (save.DisplayLevelIndex > last) save.DisplayLevelIndex = last;
  SaveController::MarkAsSaveIsRequired();
}

void LevelController::ProcessClick(const std::vector<IClickableObject*>& clickables) {
  // Kept between taps: a tap allocates nothing.
  static thread_local std::vector<HoleBehavior*> holes;
  holes.clear();
  int planks = 0;
  for (IClickableObject* c : clickables) {
    if (auto* h = dynamic_cast<HoleBehavior*>(c))
      holes.push_back(h);
    else if (dynamic_cast<PlankBehavior*>(c))
      ++planks;
  }
  ScrewBehavior* screw = ScrewBehavior::SelectedScrew();
  auto refuse = [screw] {
    if (screw) screw->RefuseHole();
  };
  // There must be one hole more than there are planks: two planks need three holes in the list.
  // This also guarantees at least one hole, which front() below relies on.
  if (static_cast<int>(holes.size()) != planks + 1) return refuse();
  Vec2 first = holes.front()->Position().xy();
  // The counts alone do not show that the holes line up, so each one must also lie within
  // kHoleMatchDistance of the first.
  for (HoleBehavior* h : holes)
    if (Vec2::Distance(h->Position().xy(), first) > kHoleMatchDistance) return refuse();
  if (screw) screw->ChangeHoles(holes);
}

void LevelController::PlaceAdditionalBaseHole(Vec2 position) {
  if (auto* loader = CurrentLevelState().stageLoader.get()) loader->PlaceAdditionalBaseHole(position.x, position.y);
}

void LevelController::StartWatch() {
  // Removing the old watch first keeps a single checker running, and the new component starts
  // counting from 0.
  StopWatch();
  auto* watch = gameObject()->AddComponent<ObstructedHolesChecker>();
  CurrentLevelState().watch = watch;
}

void LevelController::StopWatch() {
  auto& s = CurrentLevelState();
  if (ObstructedHolesChecker* w = s.watch.get()) Destroy(w);
  s.watch.reset();
}
