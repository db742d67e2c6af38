/*
 * Drives the engine frame by frame and carries components through Awake, enable, Start, the
 * per-frame hooks, disable and destruction. Step runs the fixed, Update and Late passes over lists
 * cached from the scene tree; a version number raised by structural changes tells when those lists
 * must be made again. DestroyObject and DestroyComponent only mark and queue their target, and
 * FlushDestroyed, near the end of the frame, runs the last hooks and frees the memory. Loading a
 * scene replaces the loaded ones but leaves the persistent scene alone.
 */
#include "engine/core/runtime.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

namespace {
Runtime* g_current = nullptr;
}

Scene::~Scene() = default;

Runtime::Runtime(RuntimeOptions options)
    : options_(options),
      gameplayRandom_(options.gameplaySeed),
      cosmeticRandom_(options.cosmeticSeed),
      wallClock_(std::make_unique<WallClock>()) {
  if (options.virtualClock) clock_.SetVirtual(options.frameTime);
  // Runtimes nest like a stack: the destructor puts the previous one back, so they must end in
  // reverse order of creation.
  previous_ = g_current;
  g_current = this;
  persistentScene_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  scenes_.push_back(std::make_unique<Scene>("Untitled", -1));
  activeScene_ = scenes_.back().get();
  snapshot_.reserve(1024);
  for (auto& list : phaseLists_) list.reserve(256);
  pendingObjects_.reserve(64);
  pendingComponents_.reserve(64);
}

Runtime::~Runtime() {
  routines_.StopAll();
  // Tear everything down with the hooks, while the services still exist.
  for (auto& s : scenes_) UnloadScene(s.get());
  UnloadScene(persistentScene_.get());
  FlushDestroyed();
  routines_.Tick(-1);
  tweens_.KillAll();
  scenes_.clear();
  persistentScene_.reset();
  while (!teardown_.empty()) {
    // Taken off the list before it is called, so a callback may add another teardown, which then
    // runs next.
    auto fn = std::move(teardown_.back());
    teardown_.pop_back();
    if (fn) fn();
  }
  // Kept answers of Static() must not outlive what they point at, nor be asked for while it goes.
  staticsEpoch_ = NewStaticsEpoch();
  statics_.clear();
  staticsEpoch_ = NewStaticsEpoch();
  // Services go in reverse order of their phase order.
  while (!serviceList_.empty()) serviceList_.pop_back();
  services_.clear();
  g_current = previous_;
}

uint64_t Runtime::NewStaticsEpoch() {
  // Counts from 1 because the per-thread cache in Static() starts at epoch 0, which must match no
  // runtime.
  static std::atomic<uint64_t> next{1};
  return next++;
}

Runtime& Runtime::Current() {
  if (!g_current) {
    Log::Exception("[Runtime]: no runtime is current");
    std::abort();
  }
  return *g_current;
}

Runtime* Runtime::CurrentOrNull() { return g_current; }

void Runtime::SortServices() {
  // Stable, so services with equal Order() stay in the order they were added.
  std::stable_sort(serviceList_.begin(), serviceList_.end(),
                   [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
}

void Runtime::ChangeWithin(double gameSeconds) {
  if (gameSeconds < 0) gameSeconds = 0;
  // The soonest request wins: 2.0, then 0.5, then 3.0 leaves 0.5. A request for 0 is kept as 1e-9,
  // since 0 itself stands for no request.
  if (changeWithin_ <= 0 || gameSeconds < changeWithin_) changeWithin_ = gameSeconds > 0 ? gameSeconds : 1e-9;
}

double Runtime::SecondsUntilChange() const {
  const float scale = clock_.TimeScale();
  double soonest = std::min(tweens_.SecondsUntilChange(scale),
                            routines_.SecondsUntilResume(clock_.Time(), clock_.RealtimeSinceStartup(), scale));
  if (changeWithin_ > 0)
    soonest = std::min(soonest, scale > 0 ? changeWithin_ / scale : std::numeric_limits<double>::infinity());
  return soonest;
}

void Runtime::Step() {
  // Requests last for one frame; whoever still needs one must ask again during this step.
  changeWithin_ = 0;
  clock_.BeginFrame();
  for (auto& s : serviceList_) s->BeginFrame();
  TickSceneLoads();

  fixedAccumulator_ += clock_.DeltaTime();
  int steps = 0;
  const float fixed = clock_.FixedDeltaTime();
  // With a frame of 0.05 and a fixed step of 0.02, two steps run and 0.01 carries over to the next
  // frame. The small tolerance lets a sum that rounding left just short of a step still count as
  // one.
  while (fixedAccumulator_ + 1e-7 >= fixed && steps < options_.maxFixedStepsPerFrame) {
    clock_.SetInFixedStep(true);
    CallComponents(Phase::Fixed);
    tweens_.Tick(UpdateMethod::FixedUpdate, fixed, fixed, clock_.FrameCount());
    for (auto& s : serviceList_) s->FixedStep(fixed);
    clock_.SetInFixedStep(false);
    fixedAccumulator_ -= fixed;
    ++steps;
  }
  // A long stall (or a huge fixed step restored to a small one) must not cause a burst of steps later.
  if (fixedAccumulator_ > fixed) fixedAccumulator_ = std::fmod(fixedAccumulator_, static_cast<double>(fixed));

  CallComponents(Phase::Update);
  routines_.Tick(clock_.FrameCount());
  tweens_.Tick(UpdateMethod::Update, clock_.DeltaTime(), clock_.UnscaledDeltaTime(), clock_.FrameCount());
  CallComponents(Phase::Late);
  tweens_.Tick(UpdateMethod::LateUpdate, clock_.DeltaTime(), clock_.UnscaledDeltaTime(), clock_.FrameCount());
  for (auto& s : serviceList_) s->LateFrame();
  // Runs after the last hooks of the frame and before EndFrame, so services end the frame on a
  // tree without the destroyed objects.
  FlushDestroyed();
  for (auto& s : serviceList_) s->EndFrame();
}

void Runtime::CollectComponents() {
  snapshot_.clear();
  // The walk fixes the call order: loaded scenes before the persistent one, parents before
  // children, and components in the order their object holds them.
  ForEachObject(
      [this](GameObject* g) {
        for (auto& c : g->Components())
          if (c->enableState_ && !c->IsDestroyed()) snapshot_.push_back(c.get());
      },
      false);
  ListPhases();
}

void Runtime::ListPhases() {
  phaseListsStale_ = false;
  for (auto& list : phaseLists_) list.clear();
  for (Component* c : snapshot_) {
    // A component with only a late hook is thus in all three lists until it has started, and in
    // the late list alone once they are made again.
    if (!c->started_ || (c->hooks_ & Component::kFixedHook)) phaseLists_[static_cast<int>(Phase::Fixed)].push_back(c);
    if (!c->started_ || (c->hooks_ & Component::kUpdateHook)) phaseLists_[static_cast<int>(Phase::Update)].push_back(c);
    if (c->hooks_ & Component::kLateHook) phaseLists_[static_cast<int>(Phase::Late)].push_back(c);
  }
}

void Runtime::CallComponents(Phase phase) {
  // Made again only after a change in the tree, instead of walking the whole scene graph each phase.
  if (snapshotVersion_ != structureVersion_) {
    CollectComponents();
    snapshotVersion_ = structureVersion_;
  } else if (phaseListsStale_) {
    ListPhases();
  }
  // Objects are never freed before FlushDestroyed, so the raw pointers stay valid for this pass.
  const std::vector<Component*>& list = phaseLists_[static_cast<int>(phase)];
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    // Checked again for each entry, because a hook called earlier in this pass may have destroyed
    // or disabled the component since the list was made.
    if (c->IsDestroyed() || !c->enableState_) continue;
    if (!c->started_ && phase != Phase::Late) {
      // Set before the call so that Start cannot run twice, even if it leads back here.
      c->started_ = true;
      phaseListsStale_ = true;
      c->Start();
      if (c->IsDestroyed() || !c->enableState_) continue;
    }
    // Reached in the late pass by a component enabled after the Update pass: it gets no LateUpdate
    // until Start has run in a later frame.
    if (!c->started_) continue;
    switch (phase) {
      case Phase::Fixed: c->FixedUpdate(); break;
      case Phase::Update: c->Update(); break;
      case Phase::Late: c->LateUpdate(); break;
    }
  }
}

void Runtime::AwakeComponent(Component* c) {
  if (c->awoken_ || c->IsDestroyed()) return;
  // Set first, so a hook that triggers activation again does not repeat Awake.
  c->awoken_ = true;
  c->Awake();
}

void Runtime::UpdateEnableState(Component* c) {
  GameObject* g = c->gameObject();
  // OnEnable and OnDisable follow changes of this combined state, not of the enabled flag alone.
  // Repeated calls are harmless, because nothing happens while the result stays the same.
  bool want = c->awoken_ && c->enabled_ && !c->IsDestroyed() && g && g->ActiveInHierarchy() && !g->IsDestroyed();
  if (want == c->enableState_) return;
  // Stored before the hook runs, so a nested call from within it compares against the new state.
  c->enableState_ = want;
  MarkStructureChanged();
  if (want) {
    c->OnEnable();
  } else {
    routines_.StopAllOf(c);
    c->OnDisable();
  }
}

void Runtime::RunActivation(GameObject* g, bool parentActive) {
  bool active = g->activeSelf_ && parentActive && !g->IsDestroyed();
  bool changed = active != g->activeInHierarchy_;
  g->activeInHierarchy_ = active;
  // While Awake is suspended only the activity flags spread through the tree; the hooks wait for
  // the refresh that follows the build.
  if (active && !AwakeSuspended()) {
    // Index loops: hooks may add components or children.
    for (size_t i = 0; i < g->components_.size(); ++i) {
      AwakeComponent(g->components_[i].get());
      if (!g->activeInHierarchy_) return;  // a hook deactivated the object
    }
    // A separate loop, so every component of this object has had Awake before the first OnEnable
    // among them.
    for (size_t i = 0; i < g->components_.size(); ++i) UpdateEnableState(g->components_[i].get());
  } else if (!active && changed) {
    for (size_t i = 0; i < g->components_.size(); ++i) UpdateEnableState(g->components_[i].get());
  }
  // An inactive object that was inactive before has nothing to pass on. An active one goes down
  // even when unchanged, since its children may have got their flags during a suspended build and
  // still lack Awake.
  if (!changed && !active) return;
  for (size_t i = 0; i < g->children_.size(); ++i) RunActivation(g->children_[i].get(), g->activeInHierarchy_);
}

void Runtime::RefreshActivation(GameObject* g) {
  bool parentActive = !g->parent_ || g->parent_->activeInHierarchy_;
  RunActivation(g, parentActive);
}

void Runtime::ResumeAwake(GameObject* builtRoot) {
  if (awakeSuspended_ > 0) --awakeSuspended_;
  // In nested builds only the outermost call gets here; refreshing its root also wakes the trees
  // built below it.
  if (awakeSuspended_ == 0 && builtRoot) RefreshActivation(builtRoot);
}

void Runtime::DestroyObject(GameObject* g) {
  if (g->IsDestroyed()) return;
  MarkStructureChanged();
  std::vector<GameObject*> stack{g};
  while (!stack.empty()) {
    GameObject* x = stack.back();
    stack.pop_back();
    // The whole subtree is marked at once, so every Ref into it answers null from now on, though
    // only the top object is queued and the memory stays until the flush.
    x->destroyed_ = true;
    for (auto& c : x->components_) c->destroyed_ = true;
    for (auto& child : x->children_) stack.push_back(child.get());
  }
  pendingObjects_.push_back(g);
}

void Runtime::DestroyComponent(Component* c) {
  if (c->IsDestroyed()) return;
  MarkStructureChanged();
  c->destroyed_ = true;
  pendingComponents_.push_back(c);
}

void Runtime::DestroyNow(GameObject* g) {
  // Disable and destroy hooks for the whole subtree, then release it from its owner.
  std::vector<GameObject*> order;
  std::vector<GameObject*> stack{g};
  while (!stack.empty()) {
    GameObject* x = stack.back();
    stack.pop_back();
    order.push_back(x);
    for (auto& child : x->children_) stack.push_back(child.get());
  }
  // OnDisable runs through the whole subtree, parents first, before the first OnDestroy, so no
  // component is still enabled when the destroy hooks begin.
  for (GameObject* x : order) {
    x->destroyed_ = true;
    for (auto& c : x->components_) {
      c->destroyed_ = true;
      if (c->enableState_) {
        c->enableState_ = false;
        routines_.StopAllOf(c.get());
        c->OnDisable();
      }
    }
  }
  for (GameObject* x : order)
    for (auto& c : x->components_)
      if (c->awoken_) {
        c->awoken_ = false;
        c->OnDestroy();
      }
  // Whatever of this subtree was waiting for the end of the frame goes now, with it.
  if (!pendingObjects_.empty() || !pendingComponents_.empty()) {
    for (GameObject* x : order) {
      // Left in the queues, these pointers would be followed by FlushDestroyed after their memory
      // was gone.
      std::erase(pendingObjects_, x);
      for (auto& c : x->components_) std::erase(pendingComponents_, c.get());
    }
  }
  // Detaching hands over ownership, so the reset frees the whole subtree. The pointers in order
  // are dead after it.
  std::unique_ptr<GameObject> owned = g->DetachSelf();
  owned.reset();
}

void Runtime::FlushDestroyed() {
  if (!pendingComponents_.empty() || !pendingObjects_.empty()) MarkStructureChanged();
  // Hooks may destroy more objects; keep going until nothing is pending.
  while (!pendingComponents_.empty() || !pendingObjects_.empty()) {
    while (!pendingComponents_.empty()) {
      Component* c = pendingComponents_.back();
      pendingComponents_.pop_back();
      GameObject* owner = c->gameObject();
      // DestroyNow runs the hooks for every component of a destroyed object, so handling it here
      // as well would split the order of that teardown.
      if (owner && owner->IsDestroyed()) continue;  // goes with its object
      if (c->enableState_) {
        c->enableState_ = false;
        routines_.StopAllOf(c);
        c->OnDisable();
      }
      if (c->awoken_) {
        c->awoken_ = false;
        c->OnDestroy();
      }
      if (owner) {
        auto& list = owner->components_;
        std::erase_if(list, [c](const auto& p) { return p.get() == c; });
      }
    }
    if (!pendingObjects_.empty()) {
      std::vector<GameObject*> batch;
      // Swapped out so that hooks can queue further objects without disturbing the loop; the outer
      // loop picks those up.
      batch.swap(pendingObjects_);
      for (GameObject* g : batch) {
        // Skip objects whose ancestor is in the batch too: they go with it.
        bool underPending = false;
        // Destroying a child and then its parent queues both: the child is skipped here and freed
        // with the parent.
        for (GameObject* p = g->parent_; p; p = p->parent_)
          if (std::find(batch.begin(), batch.end(), p) != batch.end()) underPending = true;
        if (!underPending) DestroyNow(g);
      }
    }
  }
}

int Runtime::AddSceneToBuild(SceneDesc desc) {
  buildList_.push_back(std::move(desc));
  return static_cast<int>(buildList_.size()) - 1;
}

void Runtime::UnloadScene(Scene* scene) {
  if (!scene) return;
  MarkStructureChanged();
  // Reads the last root afresh each time, since hooks can change the list. The loop relies on
  // DestroyNow taking the root out of it.
  while (!scene->roots_.empty()) {
    GameObject* g = scene->roots_.back().get();
    DestroyNow(g);
  }
}

void Runtime::ActivateScene(int buildIndex) {
  MarkStructureChanged();
  for (auto& s : scenes_) UnloadScene(s.get());
  // Frees what the unload hooks queued, in the persistent scene too, while the old scene objects
  // still exist.
  FlushDestroyed();
  scenes_.clear();
  scenes_.push_back(std::make_unique<Scene>(buildList_[buildIndex].name, buildIndex));
  activeScene_ = scenes_.back().get();
  SuspendAwake();
  if (buildList_[buildIndex].build) buildList_[buildIndex].build();
  // Lowered by hand rather than through ResumeAwake, which refreshes a single root, while a scene
  // may have many.
  --awakeSuspended_;
  if (awakeSuspended_ == 0) {
    // From a copy of the roots: Awake hooks create roots and move others to the persistent scene.
    std::vector<Ref<GameObject>> roots;
    roots.reserve(activeScene_->roots_.size());
    for (auto& r : activeScene_->roots_) roots.emplace_back(r.get());
    for (auto& r : roots)
      if (GameObject* g = r.get()) RefreshActivation(g);
  }
}

bool Runtime::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) {
    Log::Error("[Scene]: scene with build index " + std::to_string(buildIndex) + " is not in the build list");
    return false;
  }
  ActivateScene(buildIndex);
  return true;
}

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex_ = buildIndex;
  if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) {
    Log::Error("[Scene]: scene with build index " + std::to_string(buildIndex) + " is not in the build list");
    // A bad index gives an operation that is already finished, so code waiting for it does not
    // wait forever.
    op->progress_ = 1;
    op->done_ = true;
    return op;
  }
  loads_.push_back(op);
  return op;
}

void Runtime::TickSceneLoads() {
  if (loads_.empty()) return;
  // Loads go one at a time, in order, so one held back from activation also holds up those behind
  // it. Starting at 0, progress reads 0.3, 0.6 and 0.9 over three frames, and the scene is
  // activated in the fourth at the earliest.
  auto op = loads_.front();
  // Reading the scene takes a few frames; activation waits at 0.9 until it is allowed.
  if (op->progress_ < 0.9f) {
    op->progress_ = std::min(0.9f, op->progress_ + 0.3f);
    return;
  }
  if (!op->allowActivation_) return;
  // Off the queue before activation, so loads requested by the new scene's hooks line up behind
  // the remaining ones.
  loads_.erase(loads_.begin());
  ActivateScene(op->buildIndex_);
  op->progress_ = 1;
  op->done_ = true;
  op->completed.Invoke();
}

void Runtime::MoveToPersistentScene(GameObject* root) {
  MarkStructureChanged();
  if (root->Parent()) {
    Log::Warning("[Scene]: only root objects survive scene loads: " + root->Name());
    return;
  }
  if (root->scene_ == persistentScene_.get()) return;
  std::unique_ptr<GameObject> self = root->DetachSelf();
  if (!self) return;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    // Each object keeps its own scene pointer, so the whole subtree must be changed, not just the
    // root.
    g->scene_ = persistentScene_.get();
    for (auto& c : g->children_) stack.push_back(c.get());
  }
  persistentScene_->roots_.push_back(std::move(self));
}

GameObject* Runtime::FindObjectByName(const std::string& name) const {
  GameObject* found = nullptr;
  ForEachObject(
      [&](GameObject* g) {
        // The walk cannot be stopped early, so this test keeps the first match.
        if (!found && g->Name() == name) found = g;
      },
      false);
  return found;
}

void Runtime::Broadcast(void (*fn)(Component*, bool), bool value) {
  CollectComponents();
  snapshotVersion_ = structureVersion_;
  // A copy, because a hook that sets off another broadcast would refill the snapshot during the
  // loop.
  std::vector<Component*> list = snapshot_;
  for (Component* c : list)
    if (!c->IsDestroyed() && c->enableState_) fn(c, value);
}

void Runtime::SetFocus(bool hasFocus) {
  // Repeats are dropped here, whereas SetPaused passes on every call, even with an unchanged
  // value.
  if (hasFocus_ == hasFocus) return;
  hasFocus_ = hasFocus;
  for (auto& s : serviceList_) s->OnFocusChanged(hasFocus);
  Broadcast([](Component* c, bool v) { c->OnApplicationFocus(v); }, hasFocus);
  focusChanged.Invoke(hasFocus);
}

void Runtime::SetPaused(bool paused) {
  Broadcast([](Component* c, bool v) { c->OnApplicationPause(v); }, paused);
  pauseChanged.Invoke(paused);
}

void Runtime::NotifyQuit() {
  if (quitNotified_) return;
  quitNotified_ = true;
  Broadcast([](Component* c, bool) { c->OnApplicationQuit(); }, true);
}

}  // namespace engine
