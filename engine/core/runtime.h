#pragma once
// The runtime owns one run of the engine: clock, scenes, routines, tweens and the platform services.
// Exactly one is current at a time; the static facades (Time, Tween, GameObject::Create ...) reach it.
// Tests create a fresh runtime per case, so no engine state outlives it.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/service.h"
#include "engine/time/clock.h"
#include "engine/time/routine_runner.h"
#include "engine/time/tween.h"

namespace engine {

class Component;
class GameObject;

struct RuntimeOptions {
  // Virtual clock: every frame lasts exactly frameTime, whatever the wall clock says.
  bool virtualClock = false;
  float frameTime = 1.0f / 60.0f;
  uint64_t gameplaySeed = 12345;
  uint64_t cosmeticSeed = 67890;
  // Most physics steps run in one frame to catch up after a slow frame.
  int maxFixedStepsPerFrame = 5;
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& Current();
  static Runtime* CurrentOrNull();

  Clock& clock() { return clock_; }
  RoutineRunner& routines() { return routines_; }
  TweenRunner& tweens() { return tweens_; }
  Random& GameplayRandom() { return gameplayRandom_; }
  Random& CosmeticRandom() { return cosmeticRandom_; }
  const WallClock& wallClock() const { return *wallClock_; }
  void SetWallClock(std::unique_ptr<WallClock> clock) { wallClock_ = std::move(clock); }
  const RuntimeOptions& options() const { return options_; }

  // One frame: input, scene loading, physics steps, Update, routines, tweens, LateUpdate, destruction,
  // drawing.
  void Step();
  void StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
  }
  // Something shown changes by itself within that many seconds of game time (a count-down's next
  // second): a loop resting between frames wakes for it. Asked again on every frame that needs it.
  void ChangeWithin(double gameSeconds);
  // Real seconds from the end of the last frame until a frame is needed without input: the soonest of
  // the changes asked for, tweens and routines (0: next frame; infinity: only input changes anything).
  double SecondsUntilChange() const;

  // Steps until pred() holds or maxFrames passed; returns whether it held.
  template <class Pred>
  bool StepUntil(Pred pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      Step();
    }
    return pred();
  }

  // Services.
  template <class T, class... Args>
  T* AddService(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = s.get();
    services_[std::type_index(typeid(T))] = raw;
    serviceList_.push_back(std::move(s));
    SortServices();
    return raw;
  }
  template <class T>
  T* GetService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Scenes.
  int AddSceneToBuild(SceneDesc desc);
  int SceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
  int LoadedSceneCount() const { return static_cast<int>(scenes_.size()); }
  Scene* ActiveScene() const { return activeScene_; }
  Scene* PersistentScene() const { return persistentScene_.get(); }
  // Replaces the loaded scenes by the build-list scene at once.
  bool LoadScene(int buildIndex);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  void MoveToPersistentScene(GameObject* root);

  // Building objects without running Awake until the whole tree exists (templates, scene builders).
  void SuspendAwake() { ++awakeSuspended_; }
  void ResumeAwake(GameObject* builtRoot);
  bool AwakeSuspended() const { return awakeSuspended_ > 0; }

  // Application state.
  bool HasFocus() const { return hasFocus_; }
  void SetFocus(bool hasFocus);
  void SetPaused(bool paused);
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  // Tells every component the application is quitting (the platform loop calls it once).
  void NotifyQuit();
  Event<bool> focusChanged;
  Event<bool> pauseChanged;

  // Lookup over every loaded scene, active objects only unless includeInactive.
  GameObject* FindObjectByName(const std::string& name) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;

  // Static services keep their state in objects they reset here, so a runtime torn down leaves no
  // service pointing into it. Callbacks run after the scenes are unloaded, last added first.
  void AddTeardown(std::function<void()> fn) { teardown_.push_back(std::move(fn)); }
  // State of a static service, created on first use and destroyed with this runtime.
  template <class T>
  T& Static() {
    // Asked for many times a frame; hashing the type's name each time showed in idle profiles. The
    // last answer per thread is kept with the runtime's statics epoch, which no other runtime shares.
    thread_local uint64_t lastEpoch = 0;
    thread_local T* last = nullptr;
    if (lastEpoch == staticsEpoch_) return *last;
    auto& slot = statics_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    last = static_cast<T*>(slot.get());
    lastEpoch = staticsEpoch_;
    return *last;
  }
  // The state if it was created, without creating it.
  template <class T>
  T* FindStatic() const {
    auto it = statics_.find(std::type_index(typeid(T)));
    return it == statics_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Single-instance component registry (see SingletonComponent).
  Ref<Component>& SingletonSlot(std::type_index type) { return singletons_[type]; }

  // Internal: used by GameObject and Component.
  // Something changed which components run or in what order (enabled, disabled, destroyed, created,
  // moved in the tree); the per-frame list of components is made again before the next phase.
  void MarkStructureChanged() { ++structureVersion_; }
  // Bumped by every such change: what was worked out from the tree holds while it stays.
  uint64_t StructureVersion() const { return structureVersion_; }
  void AwakeComponent(Component* c);
  void UpdateEnableState(Component* c);
  void RefreshActivation(GameObject* g);
  void DestroyObject(GameObject* g);
  void DestroyComponent(Component* c);

  template <class F>
  void ForEachObject(F&& f, bool includeInactive) const;

 private:
  void SortServices();
  void ActivateScene(int buildIndex);
  void UnloadScene(Scene* scene);
  void TickSceneLoads();
  void CollectComponents();
  void ListPhases();
  enum class Phase { Fixed, Update, Late };
  void CallComponents(Phase phase);
  void FlushDestroyed();
  void DestroyNow(GameObject* g);
  void RunActivation(GameObject* g, bool parentActive);
  void Broadcast(void (*fn)(Component*, bool), bool value);
  template <class F>
  static void Walk(GameObject* g, F& f, bool includeInactive);

  RuntimeOptions options_;
  Clock clock_;
  RoutineRunner routines_;
  TweenRunner tweens_;
  Random gameplayRandom_;
  Random cosmeticRandom_;
  std::unique_ptr<WallClock> wallClock_;
  std::vector<std::unique_ptr<Service>> serviceList_;
  std::unordered_map<std::type_index, Service*> services_;
  std::vector<SceneDesc> buildList_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistentScene_;
  Scene* activeScene_ = nullptr;
  std::vector<std::shared_ptr<AsyncOperation>> loads_;
  int awakeSuspended_ = 0;
  std::vector<GameObject*> pendingObjects_;
  std::vector<Component*> pendingComponents_;
  std::vector<Component*> snapshot_;
  // The snapshot's components that take part in each phase: those with the hook, and those not
  // started yet (Start runs at their place in the first fixed or update pass).
  std::vector<Component*> phaseLists_[3];
  // Set when a pass started components: the lists drop them where they have no hook.
  bool phaseListsStale_ = false;
  uint64_t structureVersion_ = 1;
  uint64_t snapshotVersion_ = 0;
  std::unordered_map<std::type_index, Ref<Component>> singletons_;
  double fixedAccumulator_ = 0;
  double changeWithin_ = 0;  // game seconds, asked for during the last frame (<= 0: none)
  bool hasFocus_ = true;
  bool quitRequested_ = false;
  bool quitNotified_ = false;
  std::vector<std::function<void()>> teardown_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> statics_;
  // Unique among all runtimes ever made; renewed when the statics go.
  uint64_t staticsEpoch_ = NewStaticsEpoch();
  static uint64_t NewStaticsEpoch();
  Runtime* previous_ = nullptr;
};

}  // namespace engine

#include "engine/core/game_object.h"

namespace engine {

template <class F>
void Runtime::Walk(GameObject* g, F& f, bool includeInactive) {
  if (g->IsDestroyed() || (!includeInactive && !g->ActiveInHierarchy())) return;
  f(g);
  for (int i = 0; i < g->ChildCount(); ++i) Walk(g->GetChild(i), f, includeInactive);
}

template <class F>
void Runtime::ForEachObject(F&& f, bool includeInactive) const {
  auto walkScene = [&](Scene* s) {
    if (!s) return;
    for (int i = 0; i < s->RootCount(); ++i) Walk(s->Root(i), f, includeInactive);
  };
  for (auto& s : scenes_) walkScene(s.get());
  walkScene(persistentScene_.get());
}

template <class T>
T* Runtime::FindObjectOfType(bool includeInactive) const {
  T* found = nullptr;
  ForEachObject(
      [&](GameObject* g) {
        if (found) return;
        for (auto& c : g->Components()) {
          if (c->IsDestroyed()) continue;
          if (auto* t = dynamic_cast<T*>(c.get())) {
            found = t;
            return;
          }
        }
      },
      includeInactive);
  return found;
}

template <class T>
void Runtime::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
  ForEachObject(
      [&](GameObject* g) {
        for (auto& c : g->Components())
          if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      },
      includeInactive);
}

// Static reading of the current runtime's clock.
struct Time {
  static float DeltaTime() { return Runtime::Current().clock().DeltaTime(); }
  static float UnscaledDeltaTime() { return Runtime::Current().clock().UnscaledDeltaTime(); }
  static double TimeSinceStart() { return Runtime::Current().clock().Time(); }
  static double UnscaledTime() { return Runtime::Current().clock().UnscaledTime(); }
  static double RealtimeSinceStartup() { return Runtime::Current().clock().RealtimeSinceStartup(); }
  static float TimeScale() { return Runtime::Current().clock().TimeScale(); }
  static void SetTimeScale(float s) { Runtime::Current().clock().SetTimeScale(s); }
  static float FixedDeltaTime() { return Runtime::Current().clock().FixedDeltaTime(); }
  static void SetFixedDeltaTime(float s) { Runtime::Current().clock().SetFixedDeltaTime(s); }
  static int FrameCount() { return Runtime::Current().clock().FrameCount(); }
  static std::chrono::system_clock::time_point UtcNow() { return Runtime::Current().wallClock().UtcNow(); }
};

}  // namespace engine
