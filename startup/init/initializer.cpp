/*
 * Accepts the first Initializer that has its settings and event system, records it in state shared
 * through the Runtime, and creates the modules from Awake. Start then begins loading, but only for
 * that accepted instance, so a repeated or wrongly linked one does nothing. The static getters
 * return null until an Awake has succeeded.
 */
#include "startup/init/initializer.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "startup/init/game_loading.h"

namespace {
struct InitializerState {
  engine::Ref<Initializer> initializer;
  std::shared_ptr<ProjectInitSettings> settings;
  engine::Ref<engine::GameObject> object;
};
InitializerState& CurrentInitializerState() { return engine::Runtime::Current().Static<InitializerState>(); }
}  // namespace

void Initializer::Awake() {
  auto& s = CurrentInitializerState();
  if (s.initializer) return;  // the start scene was loaded again: modules exist already
  if (!initSettings) {
    engine::Log::Error("[Initializer]: Project Init Settings are not linked; start-up stops.");
    return;
  }
  if (!eventSystem) {
    engine::Log::Error("[Initializer]: the UI event system is not linked; start-up stops.");
    return;
  }
  // Registered only after both checks, so a failed Awake leaves no state and Start returns early.
  s.initializer = this;
  // Awake clears the flag, so EnableManualActivation has an effect only between Awake and Start.
  manualActivation = false;
  s.settings = initSettings;
  s.object = gameObject();
  gameObject()->DontDestroyOnLoad();
  // Comes last because modules use the state set above; InitializerInitModule parents its panel
  // under InitializerObject().
  initSettings->Init();
}

void Initializer::Start() {
  if (CurrentInitializerState().initializer.get() != this) return;
  if (!manualActivation) LoadGame(true);
}

void Initializer::LoadGame(bool loadingScene) {
  if (loadingScene)
    GameLoading::LoadGameScene();
  else
    GameLoading::SimpleLoad();
}

Initializer* Initializer::initializer() { return CurrentInitializerState().initializer.get(); }
ProjectInitSettings* Initializer::InitSettings() { return CurrentInitializerState().settings.get(); }
engine::GameObject* Initializer::InitializerObject() { return CurrentInitializerState().object.get(); }
engine::Transform* Initializer::InitializerTransform() {
  engine::GameObject* g = CurrentInitializerState().object.get();
  return g ? &g->transform() : nullptr;
}
