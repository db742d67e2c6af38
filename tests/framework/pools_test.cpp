/*
 * Checks object pools that copy a template on demand, name the copies by index and hand out an
 * inactive copy before making another. Deactivating an object is enough to give it back, as its
 * active state shows whether it is in use. Pools enter their name in a shared PoolManager, which
 * refuses duplicates, and set themselves up on the first request if Init was not called.
 * PoolsManager is separate: it serves objects by key and takes back those it handed out.
 */
#include <gtest/gtest.h>

#include "framework/pools/pool.h"
#include "framework/pools/pool_generic.h"
#include "framework/pools/pool_manager.h"
#include "framework/pools/pool_multiple.h"
#include "framework/pools/pools_manager.h"
#include "tests/support/test_runtime.h"

using namespace engine;

namespace {
// An empty component that Plank has and Bare lacks, which gives the typed pool one template to
// accept and one to refuse.
struct Marker : Component {};

struct Pools : ::testing::Test {
  Runtime rt{testing_support::VirtualOptions()};
  ObjectTemplateRef plank = MakeTemplate("Plank", [](GameObject& g) { g.AddComponent<Marker>(); });
  ObjectTemplateRef bare = MakeTemplate("Bare", nullptr);
  LogCapture logs;
};
}  // namespace

TEST_F(Pools, ObjectsAreNamedReusedAndCapped) {
  Pool pool(plank);
  pool.capSize = true;
  std::vector<GameObject*> taken;
  // The objects stay active, so no request can reuse an earlier one and ten copies are made.
  for (int i = 0; i < 10; ++i) taken.push_back(pool.GetPooledObject());
  EXPECT_EQ(taken[0]->Name(), "Plank e0");
  EXPECT_EQ(taken[3]->Name(), "Plank e3");
  EXPECT_EQ(pool.GetPooledObject(), nullptr);  // capped at maxSize 10, all in use
  // This frees exactly one place, so the capped pool must return the same object and not null.
  taken[4]->SetActive(false);
  EXPECT_EQ(pool.GetPooledObject(), taken[4]);
  pool.ReturnToPoolEverything(true);
  for (auto* g : taken) EXPECT_FALSE(g->ActiveSelf());
  EXPECT_TRUE(PoolManager::HasPool("Plank"));
}

TEST_F(Pools, InitRefusesEmptyDuplicateAndMissingTemplates) {
  Pool unnamed(nullptr, "");
  EXPECT_FALSE(unnamed.Init());
  EXPECT_TRUE(logs.Contains("A unique name (ID) must be provided"));
  Pool first(plank, "Screw");
  EXPECT_TRUE(first.Init());
  // The template is valid and differs in nothing from the first pool's; the name alone causes the
  // refusal.
  Pool second(plank, "Screw");
  EXPECT_FALSE(second.Init());
  EXPECT_TRUE(logs.Contains("A pool with the name 'Screw' already exists in the PoolManager"));
  Pool noTemplate(nullptr, "Ghost");
  EXPECT_FALSE(noTemplate.Init());
  EXPECT_TRUE(logs.Contains("[Pool] Pool initialization failed."));
  PoolGeneric<Marker> typedWrong(bare, "TypedBare");
  EXPECT_FALSE(typedWrong.Init());
  EXPECT_TRUE(logs.Contains("has no component of type Marker"));
  PoolGeneric<Marker> typed(plank, "Typed");
  ASSERT_NE(typed.GetPooledComponent(), nullptr);
  EXPECT_EQ(typed.Count(), 1);  // the copy that checked the template was handed out
}

TEST_F(Pools, ExternallyDestroyedObjectIsReportedAndSkipped) {
  Pool pool(plank, "P");
  GameObject* a = pool.GetPooledObject();
  // The first object is still active, so this request makes "P e1". Deactivating it leaves a
  // usable object behind the one that is about to be destroyed.
  pool.GetPooledObject()->SetActive(false);
  Destroy(a);
  rt.Step();
  GameObject* got = pool.GetPooledObject();
  EXPECT_TRUE(logs.Contains("A pooled object (P e0) was destroyed externally"));
  EXPECT_EQ(got->Name(), "P e1");
}

TEST_F(Pools, DestroyPoolClearsAndUnregisters) {
  Pool pool(plank, "Gone");
  GameObject* a = pool.GetPooledObject();
  // The reference turns false once its object is destroyed, whereas the raw pointer would dangle
  // and could not be tested.
  Ref<GameObject> ref(a);
  PoolManager::DestroyPool(&pool);
  rt.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(PoolManager::HasPool("Gone"));
}

TEST_F(Pools, MultiplePoolWeightedPickIncludesZeroWeightFirstOnZeroDraw) {
  PoolMultiple pool({{plank, 0}, {bare, 5}}, "Multi");
  // The draw runs from 0 to the total weight of 5 and picks the first template whose running total
  // reaches it. The totals are 0 and 5, so a draw of 0 takes the first template despite its zero
  // weight, and 1 to 5 take the second.
  EXPECT_EQ(pool.PickTemplate(0), 0);
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(pool.PickTemplate(r), 1);
  GameObject* obj = pool.GetPooledObject(1);
  // Copies are named after the pool and not after the chosen template, Bare.
  EXPECT_EQ(obj->Name(), "Multi e0");
}

TEST_F(Pools, KeyedPoolsGrowByTenAndRecycleOnlyTheirOwn) {
  GameObject* host = GameObject::Create("pools");
  host->SetActive(false);
  auto* mgr = host->AddComponent<PoolsManager>();
  // The start-up list has to be filled while the host is inactive, since activation creates the
  // pools from it.
  mgr->poolsStartup = {{"ui", {{"list/item", 2, plank}}}};
  host->SetActive(true);
  ASSERT_TRUE(mgr->StartupPoolsCreated());
  GameObject* a = mgr->GetObject("list/item");
  GameObject* b = mgr->GetObject("list/item");
  GameObject* c = mgr->GetObject("list/item");  // grows from the start-up config
  ASSERT_TRUE(a && b && c);
  EXPECT_NE(a, c);
  EXPECT_TRUE(mgr->Recycle(c));
  EXPECT_FALSE(c->ActiveSelf());
  GameObject* stranger = GameObject::Create("stranger");
  // An object that the manager did not hand out is refused, so it cannot end up in a pool by
  // mistake.
  EXPECT_FALSE(mgr->Recycle(stranger));
  EXPECT_EQ(mgr->GetObject("missing"), nullptr);
}
