/*
 * Exercises the skin registry, the store and skin rewards without any screens, over a save store
 * in a temporary folder. The fixture wires a skin database into SkinController and, if a catalogue
 * is set, a SkinStoreController on top of it. Tests then buy, unlock or select through these and
 * read the result back from the registry, the save object or the currency balance. Restart saves,
 * tears the runtime down and builds everything again on the same folder, so what survives it must
 * have come from the save.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ads/ads_manager.h"
#include "economy/currency_controller.h"
#include "economy/skins/skin_controller.h"
#include "economy/skins/skin_reward.h"
#include "economy/skins/skin_store_controller.h"
#include "engine/core/game_object.h"
#include "engine/storage/paths.h"
#include "startup/save/save_controller.h"
#include "startup/save/string_hash.h"
#include "tests/support/save_fixtures.h"
#include "tests/support/test_runtime.h"

using namespace engine;

namespace {
// Skins without any art: the tests here only need ids and the unlocked state.
struct TestSkin : AbstractSkinData {};
struct TestSkinDatabase : GenericSkinDatabase<TestSkin> {};

std::shared_ptr<TestSkinDatabase> Skins(std::initializer_list<const char*> ids) {
  auto db = std::make_shared<TestSkinDatabase>();
  for (const char* id : ids) {
    auto s = std::make_shared<TestSkin>();
    s->id = id;
    db->skins.push_back(s);
  }
  return db;
}

// A registry and a store over a real save store in a temporary folder; Restart keeps the folder, as
// quitting and starting the game again does.
struct SkinWorld : ::testing::Test {
  // The data path must point at the temporary folder before Restart, which starts the save system
  // there.
  SkinWorld() {
    SetPersistentDataPath(dir.path());
    Restart();
  }
  // The service may hold references to a test's local variables, so it is dropped first. The
  // runtime is ended here by hand while the skins, the catalogue and the folder, which are
  // members, still exist.
  ~SkinWorld() override {
    AdsManager::SetRewardedService(nullptr);
    runtime.reset();
    SetPersistentDataPath("");
  }
  // Replaces the runtime, the skins, the registry and the store. Pointers taken before the call
  // belong to the old run, so products have to be fetched again through Product afterwards.
  void Restart(std::initializer_list<const char*> ids = {"a", "b", "c"}) {
    if (runtime) {
      // Skipped on the first call from the constructor, when nothing runs yet. Waiting matters
      // because the next Init reads the same folder and must not overtake the write.
      SaveController::Save(true, false);
      SaveController::WaitForPendingWrites();
    }
    runtime.reset();
    runtime = std::make_unique<Runtime>(testing_support::VirtualOptions());
    SaveController::Init(0, false);
    CurrencyController::Init(CurrencyDatabase::Default());
    db = Skins(ids);
    GameObject* g = GameObject::Create("Skins");
    registry = g->AddComponent<SkinController>();
    registry->handler.skinProviders.push_back(db);
    store = g->AddComponent<SkinStoreController>();
    store->database = catalogue;
    registry->Init();
    // The store is initialised after the registry it works on. The constructor runs without a
    // catalogue, so a test that needs the store sets one and calls Restart again.
    if (catalogue) store->Init(registry);
  }
  // The index counts within the tab, not in the whole catalogue: with Catalogue(), Product(1, 0)
  // is "p_c", the fifth product added.
  SkinStoreProductContainer* Product(int tab, int index) {
    return store->GetProducts(store->GetTab(tab))[static_cast<size_t>(index)];
  }
  // AdsManager is updated by hand after each frame, which is what lets a video's result reach the
  // store.
  void Step() {
    runtime->Step();
    AdsManager::Update();
  }
  save_fixtures::TempDir dir;
  std::unique_ptr<Runtime> runtime;
  std::shared_ptr<TestSkinDatabase> db;
  std::shared_ptr<SkinStoreDatabase> catalogue;
  SkinController* registry = nullptr;
  SkinStoreController* store = nullptr;
};

// Two tabs that cover the ways to obtain a skin. Skin "c" is sold twice, for three videos in the
// first tab and for 500 coins in the second, so a test can see ownership shared between products.
// "p_soon" is a dummy with no skin.
std::shared_ptr<SkinStoreDatabase> Catalogue() {
  auto c = std::make_shared<SkinStoreDatabase>();
  c->tabs = {TabData{.uniqueId = "one"}, TabData{.uniqueId = "two"}};
  auto add = [&](std::string uid, int tab, std::string skin, SkinStoreProductData::PurchaseType type, int cost,
                 bool dummy = false) {
    auto p = std::make_shared<SkinStoreProductData>();
    p->uniqueId = std::move(uid);
    p->tabId = tab;
    p->skinId = std::move(skin);
    p->purchaseType = type;
    p->cost = cost;
    p->isDummy = dummy;
    c->products.push_back(p);
  };
  using PT = SkinStoreProductData::PurchaseType;
  add("p_a", 0, "a", PT::InGameCurrency, 0);
  add("p_b", 0, "b", PT::InGameCurrency, 300);
  add("p_c_video", 0, "c", PT::RewardedVideo, 3);
  add("p_soon", 0, "", PT::InGameCurrency, 1, true);
  add("p_c", 1, "c", PT::InGameCurrency, 500);
  return c;
}
}  // namespace

TEST_F(SkinWorld, AFirstStartOwnsAndSelectsSkinZeroAndAStoredSelectionSurvivesARestart) {
  EXPECT_EQ(registry->GetSelectedSkin(db.get()), db->GetSkinData(0));
  EXPECT_TRUE(db->GetSkinData(0)->IsUnlocked());
  EXPECT_FALSE(db->GetSkinData(1)->IsUnlocked());
  auto* save = SaveController::GetSaveObject<SkinControllerSave>("Skin Controller Save");
  ASSERT_EQ(save->SelectedSkinsCount(), 1);
  // The save holds a hash of the skin's id rather than its position, so a stored choice does not
  // shift to another skin when the list is reordered.
  EXPECT_EQ(save->GetSelectedSkin(0), HashString("a"));

  std::vector<std::string> unlocked, selected;
  SkinController::SkinUnlocked().Add([&](ISkinData* s) { unlocked.push_back(s->ID()); });
  SkinController::SkinSelected().Add([&](ISkinData* s) { selected.push_back(s->ID()); });
  // With true as the second argument the skin is unlocked and selected in one call, and each of
  // the two events fires once.
  registry->UnlockSkin("c", true);
  EXPECT_EQ(unlocked, std::vector<std::string>{"c"});
  EXPECT_EQ(selected, std::vector<std::string>{"c"});
  EXPECT_TRUE(registry->IsSkinSelected("c"));
  EXPECT_FALSE(registry->IsSkinSelected("a"));

  Restart();
  EXPECT_TRUE(registry->IsSkinSelected("c"));
  EXPECT_TRUE(registry->IsSkinUnlocked("c"));
  EXPECT_FALSE(registry->IsSkinUnlocked("b"));
}

TEST_F(SkinWorld, ASelectionWhoseSkinIsGoneFallsBackToSkinZeroAndUnknownIdsDoNothing) {
  registry->UnlockSkin("c", true);
  Restart({"x", "a", "b"});  // "c" no longer exists
  EXPECT_EQ(registry->GetSelectedSkin(db.get())->ID(), "x");
  EXPECT_TRUE(registry->IsSkinUnlocked("x"));
  // The fallback is written to the save as well, replacing the hash of the missing "c".
  EXPECT_EQ(SaveController::GetSaveObject<SkinControllerSave>("Skin Controller Save")->GetSelectedSkin(0),
            HashString("x"));

  EXPECT_EQ(registry->GetSkinData("nope"), nullptr);
  registry->SelectSkin("nope");
  registry->UnlockSkin("nope", true);
  EXPECT_FALSE(registry->IsSkinSelected("nope"));
  EXPECT_FALSE(registry->IsSkinUnlocked("nope"));
  EXPECT_EQ(registry->GetSelectedSkin(db.get())->ID(), "x");
}

TEST_F(SkinWorld, CoinProductsSellOnlyWhenTheBalanceCoversThem) {
  catalogue = Catalogue();
  Restart();
  // One coin short of the 300 that "p_b" costs. The refused purchase must leave both the balance
  // and the skin alone.
  CurrencyController::Set(CurrencyType::Coins, 299);
  SkinStoreProductContainer* b = Product(0, 1);
  EXPECT_FALSE(store->BuyProduct(b, true, false));
  EXPECT_EQ(CurrencyController::Get(CurrencyType::Coins), 299);
  EXPECT_FALSE(b->IsUnlocked());
  // 299 + 1 = 300, exactly the price: an equal balance is enough and drops to 0.
  CurrencyController::Add(CurrencyType::Coins, 1);
  EXPECT_TRUE(store->BuyProduct(b, true, false));
  EXPECT_EQ(CurrencyController::Get(CurrencyType::Coins), 0);
  EXPECT_TRUE(registry->IsSkinSelected("b"));
  EXPECT_EQ(store->GetSelectedProductContainer(), b);
  // Owned: buying again only selects, and costs nothing.
  registry->SelectSkin("a");
  CurrencyController::Set(CurrencyType::Coins, 1000);
  EXPECT_TRUE(store->BuyProduct(b, true, false));
  EXPECT_EQ(CurrencyController::Get(CurrencyType::Coins), 1000);
  // A dummy is never sold, not even by force.
  EXPECT_FALSE(store->BuyProduct(Product(0, 3), true, true));
  EXPECT_FALSE(Product(0, 3)->IsUnlocked());
}

TEST_F(SkinWorld, AVideoProductCountsWatchedVideosAcrossRunsAndUnlocksAtItsCost) {
  catalogue = Catalogue();
  Restart();
  std::vector<bool> results = {true, false, true};
  size_t next = 0;
  // Plays the prepared results in order, one for each video asked for: watched, skipped, watched.
  // The count therefore goes 1, 1, 2.
  AdsManager::SetRewardedService([&](AdsManager::BoolCallback done) { done(results[next++ % results.size()]); });
  auto watch = [&] {
    store->BuyProduct(Product(0, 2), true, false);
    for (int i = 0; i < 3; ++i) Step();  // results arrive on a later frame
  };
  watch();
  watch();  // skipped: nothing changes
  EXPECT_EQ(Product(0, 2)->ProductData->RewardedVideoWatchedAmount(), 1);
  watch();
  EXPECT_EQ(Product(0, 2)->ProductData->RewardedVideoWatchedAmount(), 2);
  EXPECT_FALSE(registry->IsSkinUnlocked("c"));
  Restart();
  AdsManager::SetRewardedService([](AdsManager::BoolCallback done) { done(true); });
  EXPECT_EQ(Product(0, 2)->ProductData->RewardedVideoWatchedAmount(), 2);
  // The third completed video: 2 carried over from the save plus 1 reaches the cost of 3.
  watch();
  EXPECT_TRUE(registry->IsSkinUnlocked("c"));
  EXPECT_TRUE(registry->IsSkinSelected("c"));
  // The same skin sold for coins in the other tab shows as owned too.
  EXPECT_TRUE(Product(1, 0)->IsUnlocked());
}

TEST_F(SkinWorld, StoreStartUpOwnsTheFirstProductOfEachKindAndStartsOnTheFirstTab) {
  catalogue = Catalogue();
  // Changed before Restart, because the store hands out its first products while it is being
  // initialised.
  catalogue->products[0]->skinId = "b";  // the first product now sells b
  Restart();
  EXPECT_TRUE(registry->IsSkinUnlocked("b"));
  // The registry has already selected skin 0, "a", when the store unlocks "b", and the unlock
  // leaves that choice alone.
  EXPECT_TRUE(registry->IsSkinSelected("a")) << "owning is not selecting";
  EXPECT_EQ(store->SelectedTabData(), store->GetTab(0));
  store->OnTabClicked(store->GetTab(1));
  // The selected container is looked up in the open tab, so it is null when that tab has no
  // product for the selected skin.
  EXPECT_EQ(store->GetSelectedProductContainer(), nullptr) << "tab two does not sell a";
}

TEST_F(SkinWorld, ASkinRewardGrantsAndSelectsTheSkinAndHidesItsOfferOnceOwned) {
  GameObject* offer = GameObject::Create("Offer");
  SkinReward reward;
  reward.skinID = "b";
  reward.disableIfSkinIsUnlocked = true;
  reward.offer = offer;
  reward.Init();
  EXPECT_FALSE(reward.CheckDisableState());
  registry->UnlockSkin("c", false);  // another skin: the offer stays
  EXPECT_TRUE(offer->ActiveSelf());
  // The reward goes to the registry by skin id alone; this test needs no catalogue or store.
  reward.ApplyReward();
  EXPECT_TRUE(registry->IsSkinSelected("b"));
  EXPECT_TRUE(reward.CheckDisableState());
  EXPECT_FALSE(offer->ActiveSelf());
}
