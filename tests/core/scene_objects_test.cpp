/*
 * Builds small object trees on a virtual-clock Runtime, steps it by whole frames and compares the
 * hooks that ran with an expected list. Recorder and PhaseProbe append "id:hook" strings to a
 * vector owned by the test, so a single log shows the order across components and frames. The
 * Runtime is made before the first object, as GameObject::Create is handed none. The tests on
 * templates, transforms, singletons and scene loading mostly check state through lookups and
 * getters instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object_template.h"
#include "engine/core/runtime.h"
#include "engine/core/singleton_component.h"

using namespace engine;

namespace {

// Records every hook so the order can be checked.
struct Recorder : Component {
  // Borrowed from the test, and written to by hooks as late as OnDestroy, so the vector must
  // outlive the component.
  std::vector<std::string>* log;
  std::string id;
  Recorder(std::vector<std::string>* l, std::string i) : log(l), id(std::move(i)) {}
  void Awake() override { log->push_back(id + ":awake"); }
  void OnEnable() override { log->push_back(id + ":enable"); }
  void Start() override { log->push_back(id + ":start"); }
  void Update() override { log->push_back(id + ":update"); }
  void LateUpdate() override { log->push_back(id + ":late"); }
  void OnDisable() override { log->push_back(id + ":disable"); }
  void OnDestroy() override { log->push_back(id + ":destroy"); }
};

// Notes whether a Recorder on the same object could already be found when Awake ran, which tells
// if the object was complete by then.
struct Peer : Component {
  bool sawSibling = false;
  void Awake() override { sawSibling = GetComponent<Recorder>() != nullptr; }
};

}  // namespace

TEST(SceneObjects, HooksRunInOrderAcrossActivationAndDestruction) {
  std::vector<std::string> log;  // outlives the runtime, whose teardown still records hooks
  Runtime rt({.virtualClock = true});
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Recorder>(&log, "a");
  // Adding a component to an active object runs Awake and OnEnable inside AddComponent. Start
  // waits for the next frame, just ahead of the first Update.
  EXPECT_EQ(log, (std::vector<std::string>{"a:awake", "a:enable"}));
  rt.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a:awake", "a:enable", "a:start", "a:update", "a:late"}));
  log.clear();
  go->SetActive(false);
  rt.Step();
  go->SetActive(true);
  rt.Step();
  // The frame stepped while inactive adds nothing, and enabling again repeats OnEnable but neither
  // Awake nor Start.
  EXPECT_EQ(log, (std::vector<std::string>{"a:disable", "a:enable", "a:update", "a:late"}));
  log.clear();
  Ref<GameObject> ref(go);
  Destroy(go);
  EXPECT_FALSE(ref);  // null at once, freed at the end of the frame
  rt.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a:disable", "a:destroy"}));
}

namespace {
// Components listed per phase by the hooks their classes override: through a base class, privately,
// or only Start.
struct PhaseProbe : Component {
  // Null until AddProbe fills it in after AddComponent has returned. The probes therefore override
  // only hooks that run in a later frame; an Awake that logged would dereference null.
  std::vector<std::string>* log = nullptr;
  std::string id;
  void Start() override { log->push_back(id + ":start"); }
};
struct FixedTicker : PhaseProbe {
  void FixedUpdate() override { log->push_back(id + ":fixed"); }
};
// Overrides nothing itself, so its FixedUpdate is found only if inherited overrides count.
struct InheritedTicker : FixedTicker {};
struct PrivateLate : PhaseProbe {
 private:
  // Private here, yet still called through the virtual function of Component. Finding the override
  // must not depend on its access level.
  void LateUpdate() override { log->push_back(id + ":late"); }
};
template <class T>
void AddProbe(std::vector<std::string>& log, const char* id) {
  auto* c = GameObject::Create(id)->AddComponent<T>();
  c->log = &log;
  c->id = id;
}
}  // namespace

TEST(SceneObjects, EveryComponentStartsInPlaceAndGetsTheHooksItsClassOverrides) {
  std::vector<std::string> log;
  Runtime rt({.virtualClock = true});
  // The step equals the length of a frame, so b:fixed is expected exactly once in each of the two
  // frames.
  Time::SetFixedDeltaTime(1.0f / 60.0f);  // one fixed step a frame
  AddProbe<PhaseProbe>(log, "a");
  AddProbe<InheritedTicker>(log, "b");
  AddProbe<PrivateLate>(log, "c");
  GameObject::Create("d")->AddComponent<Recorder>(&log, "d");
  // Drops the awake and enable entries that the Recorder on d wrote while being added.
  log.clear();
  rt.StepFrames(2);
  // In the first frame b gets its fixed step right after its own start, before c and d have
  // started. The second frame has no starts, and a, which overrides no per-frame hook, does not
  // appear again.
  EXPECT_EQ(log, (std::vector<std::string>{"a:start", "b:start", "b:fixed", "c:start", "d:start", "d:update",
                                           "c:late", "d:late", "b:fixed", "d:update", "c:late", "d:late"}));
}

TEST(SceneObjects, InactiveParentHoldsBackAwakeAndActiveInHierarchy) {
  std::vector<std::string> log;  // outlives the runtime, whose teardown still records hooks
  Runtime rt({.virtualClock = true});
  GameObject* parent = GameObject::Create("parent");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("child", parent);
  child->AddComponent<Recorder>(&log, "c");
  // The child's own flag stays true; only the combined state is false. That combined state decides
  // when Awake runs, so the log stays empty until the parent is activated.
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(log.empty());
  parent->SetActive(true);
  EXPECT_TRUE(child->ActiveInHierarchy());
  EXPECT_EQ(log, (std::vector<std::string>{"c:awake", "c:enable"}));
}

TEST(SceneObjects, TemplateBuildsTheWholeTreeBeforeAwake) {
  std::vector<std::string> log;  // outlives the runtime, whose teardown still records hooks
  Runtime rt({.virtualClock = true});
  auto tmpl = MakeTemplate("thing", [&](GameObject& root) {
    // Peer is added before Recorder on purpose: its Awake finds the sibling only if hooks wait
    // until the builder has finished.
    root.AddComponent<Peer>();
    root.AddComponent<Recorder>(&log, "r");
    GameObject::Create("part", &root);
  });
  GameObject* a = tmpl->Instantiate();
  // With true as the second argument the copy comes out inactive, so its Awake is held back until
  // SetActive(true) below.
  GameObject* b = tmpl->Instantiate(nullptr, true);
  EXPECT_TRUE(a->GetComponent<Peer>()->sawSibling);
  EXPECT_EQ(a->ChildCount(), 1);
  EXPECT_FALSE(b->GetComponent<Peer>()->IsAwake());
  b->SetActive(true);
  EXPECT_TRUE(b->GetComponent<Peer>()->sawSibling);
}

TEST(SceneObjects, WorldTransformFollowsParentAndSurvivesReparenting) {
  Runtime rt({.virtualClock = true});
  GameObject* p = GameObject::Create("p");
  p->transform().SetLocalPosition({2, 0, 0});
  p->transform().SetLocalEulerAngles({0, 0, 90});
  p->transform().SetLocalScale({2, 2, 1});
  GameObject* c = GameObject::Create("c", p);
  c->transform().SetLocalPosition({1, 0, 0});
  // Scale, then rotation, then translation: local (1,0,0) doubles to (2,0,0), turns 90 degrees to
  // (0,2,0) and shifts by (2,0,0) to (2,2,0).
  Vec3 w = c->transform().Position();
  EXPECT_NEAR(w.x, 2, 1e-5);
  EXPECT_NEAR(w.y, 2, 1e-5);
  EXPECT_NEAR(c->transform().EulerAngles().z, 90, 1e-3);
  // Passing true keeps the world pose, so the parent's factor of 2 has to move into the child's
  // own local scale.
  c->SetParent(nullptr, true);
  EXPECT_NEAR(c->transform().Position().x, 2, 1e-5);
  EXPECT_NEAR(c->transform().Position().y, 2, 1e-5);
  EXPECT_NEAR(c->transform().LocalScale().x, 2, 1e-5);
  // Runs the same steps backwards: (2,2,0) less the position is (0,2,0), turned back it is
  // (2,0,0), and halved it is (1,0,0).
  Vec3 back = p->transform().InverseTransformPoint({2, 2, 0});
  EXPECT_NEAR(back.x, 1, 1e-5);
  EXPECT_NEAR(back.y, 0, 1e-5);
}

TEST(SceneObjects, DestroyingMidFrameLeavesNoDanglingUpdate) {
  std::vector<std::string> log;  // outlives the runtime, whose teardown still records hooks
  Runtime rt({.virtualClock = true});
  GameObject* victim = GameObject::Create("victim");
  victim->AddComponent<Recorder>(&log, "v");
  struct Killer : Component {
    GameObject* target;
    explicit Killer(GameObject* t) : target(t) {}
    void Update() override {
      if (target) Destroy(target);
      // Cleared so that the second frame does not call Destroy again through a pointer to a freed
      // object.
      target = nullptr;
    }
  };
  // The killer runs first (created first is updated first).
  GameObject* k = GameObject::Create("killer");
  rt.ActiveScene();
  // The killer was created after the victim, so it is moved to the front here; its Update then
  // runs first and the victim must get none in that frame.
  k->SetSiblingIndex(0);
  k->AddComponent<Killer>(victim);
  log.clear();
  rt.Step();
  rt.Step();
  EXPECT_EQ(std::count(log.begin(), log.end(), "v:update"), 0);
  EXPECT_EQ(log.back(), "v:destroy");
}

namespace {
struct Service1 : SingletonComponent<Service1> {};
}  // namespace

TEST(SceneObjects, SingletonRefusesASecondInstanceAndWarnsWhenMissing) {
  Runtime rt({.virtualClock = true});
  LogCapture logs;
  EXPECT_EQ(Service1::Instance(), nullptr);
  EXPECT_TRUE(logs.Contains("[SingletonComponent] Returning null instance for component of type Service1."));
  auto* first = GameObject::Create("s1")->AddComponent<Service1>();
  GameObject::Create("s2")->AddComponent<Service1>();
  EXPECT_TRUE(logs.Contains("[SingletonComponent] Instance already set for type Service1"));
  EXPECT_EQ(Service1::Instance(), first);
  // Destroying the holder empties the slot. The refused second instance does not take its place.
  Destroy(first->gameObject());
  rt.Step();
  EXPECT_FALSE(Service1::Exists());
}

TEST(Scenes, AsyncLoadHoldsAtNinetyPercentUntilActivationAllowed) {
  std::vector<std::string> log;  // outlives the runtime, whose teardown still records hooks
  Runtime rt({.virtualClock = true});
  rt.AddSceneToBuild({"start", [] { GameObject::Create("start-object"); }});
  rt.AddSceneToBuild({"game", [&] { GameObject::Create("game-object")->AddComponent<Recorder>(&log, "g"); }});
  rt.LoadScene(0);
  GameObject* keeper = GameObject::Create("keeper");
  keeper->DontDestroyOnLoad();
  // The index is the order of AddSceneToBuild: 0 is "start", 1 is "game".
  auto op = rt.LoadSceneAsync(1);
  op->SetAllowSceneActivation(false);
  rt.StepFrames(10);
  // However many frames pass, progress stops at 0.9 and the old scene's objects stay until
  // activation is allowed. The switch then happens within the next step.
  EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
  EXPECT_FALSE(op->IsDone());
  EXPECT_NE(GameObject::Find("start-object"), nullptr);
  op->SetAllowSceneActivation(true);
  rt.Step();
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(GameObject::Find("start-object"), nullptr);
  EXPECT_NE(GameObject::Find("game-object"), nullptr);
  EXPECT_NE(GameObject::Find("keeper"), nullptr);
  EXPECT_EQ(rt.ActiveScene()->BuildIndex(), 1);
  EXPECT_EQ(log.front(), "g:awake");
}

TEST(Scenes, EveryRootWakesWhenAnEarlierOneLeavesForThePersistentScene) {
  Runtime rt({.virtualClock = true});
  struct Keeper : Component {
    // Takes the object out of the scene while that scene's roots are still being woken. A loop by
    // index over the live list would skip "second", which would then stay behind and be destroyed
    // by LoadScene(1).
    void Awake() override { gameObject()->DontDestroyOnLoad(); }
  };
  rt.AddSceneToBuild({"start", [] {
                        GameObject::Create("first")->AddComponent<Keeper>();
                        GameObject::Create("second")->AddComponent<Keeper>();
                        GameObject::Create("third")->AddComponent<Keeper>();
                      }});
  rt.AddSceneToBuild({"game", nullptr});
  rt.LoadScene(0);
  rt.LoadScene(1);
  for (const char* name : {"first", "second", "third"}) EXPECT_NE(GameObject::Find(name), nullptr) << name;
}
