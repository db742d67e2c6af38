/*
 * Checks the skin store's catalogue against the plank skins it offers, first with the shipped JSON
 * files and then with small catalogues written inline. Both tests hand a parsed SkinStoreDatabase
 * and a list of skin databases to CatalogueProblems, which answers with one sentence for each
 * broken rule it finds and an empty list for a sound catalogue. Each test creates its Runtime
 * before it loads any data.
 */
#include <gtest/gtest.h>

#include <memory>

#include "economy/skins/skin_store_database.h"
#include "engine/data/data_file.h"
#include "puzzle/skins/plank_skins_database.h"
#include "puzzle/skins/skin_style.h"
#include "tests/support/test_runtime.h"

using namespace engine;

namespace {
std::vector<std::shared_ptr<AbstractSkinDatabase>> ShippedSkins() {
  return {PlanksSkinsDatabase::LoadFile("skins/planks.json")};
}

SkinStoreDatabase ParseCatalogue(const std::string& json) {
  return SkinStoreDatabase::Load(DataFile::FromText("catalogue", json));
}

// The sound baseline for the second test. A product's tabId is a position in the tabs array, not a
// tab's uniqueId: 0 means "one" and 1 means "two".
const char* kTwoTabs = R"({"tabs": [{"uniqueId": "one"}, {"uniqueId": "two"}], "products": [
  {"uniqueId": "a", "tabId": 0, "skinId": "planks_default"},
  {"uniqueId": "b", "tabId": 1, "skinId": "planks_wood", "purchaseType": 1, "cost": 3}]})";
}  // namespace

TEST(SkinCatalogue, TheShippedCatalogueKeepsEveryRuleAndSellsEverySkin) {
  Runtime runtime(testing_support::VirtualOptions());
  auto skins = ShippedSkins();
  SkinStoreDatabase db = SkinStoreDatabase::LoadFile("skins/store.json");
  // Comparing with an empty list, rather than asking whether the list is empty, makes a failure
  // print the problem sentences themselves.
  EXPECT_EQ(CatalogueProblems(db, skins), std::vector<std::string>{});
  ASSERT_FALSE(db.products.empty());
  // Skin 0 is what a new player has selected, so the first tab must sell it: the store opens on it.
  EXPECT_EQ(db.products[0]->tabId, 0);
  EXPECT_EQ(db.products[0]->skinId, skins[0]->GetSkinData(0)->ID());
  for (int i = 0; i < skins[0]->SkinsCount(); ++i) {
    auto* skin = dynamic_cast<PlankSkinData*>(skins[0]->GetSkinData(i));
    EXPECT_TRUE(FindPlankArtStyle(skin->art)) << skin->ID() << " names art that is not drawn";
    bool sold = false;
    // One real product is enough, and several may sell the same skin. Dummies are left out because
    // they only hold a place.
    for (const auto& p : db.products) sold |= !p->isDummy && p->skinId == skin->ID();
    EXPECT_TRUE(sold) << skin->ID() << " is never sold";
  }
  EXPECT_GT(db.coinsForAdsAmount, 0);
  bool video = false;
  for (const auto& p : db.products) video |= p->purchaseType == SkinStoreProductData::PurchaseType::RewardedVideo;
  EXPECT_TRUE(video) << "some skin unlocks by videos";
}

TEST(SkinCatalogue, BrokenCataloguesAreReported) {
  Runtime runtime(testing_support::VirtualOptions());
  auto skins = ShippedSkins();
  EXPECT_EQ(CatalogueProblems(ParseCatalogue(kTwoTabs), skins), std::vector<std::string>{});
  // Each case pairs a catalogue with the sentence it must produce. In the first, the only product
  // has tabId 1, so position 0, tab "one", is left empty.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"tabs": [{"uniqueId": "one"}, {"uniqueId": "two"}],
           "products": [{"uniqueId": "a", "tabId": 1, "skinId": "planks_default"}]})",
       "tab one owns no product"},
      {R"({"tabs": [{"uniqueId": "one"}, {"uniqueId": "two"}],
           "products": [{"uniqueId": "a", "tabId": 0, "skinId": "planks_default"}]})",
       "tab two owns no product"},
      {R"({"tabs": [{"uniqueId": "one"}], "products": [{"uniqueId": "soon", "tabId": 0, "isDummy": true},
           {"uniqueId": "a", "tabId": 0, "skinId": "planks_default"}]})",
       "the first product of tab one is a dummy"},
      {R"({"tabs": [{"uniqueId": "one"}], "products": [{"uniqueId": "a", "tabId": 0, "skinId": "planks_gold"}]})",
       "product a sells skin planks_gold, which does not exist"},
      {R"({"tabs": [{"uniqueId": "one"}], "products": [{"uniqueId": "a", "tabId": 0, "skinId": "planks_default"},
           {"uniqueId": "b", "tabId": 3, "skinId": "planks_wood"}]})",
       "product b names a tab that does not exist"},
      {R"({"tabs": [], "products": []})", "there are no tabs"},
  };
  for (auto [json, problem] : cases) {
    auto found = CatalogueProblems(ParseCatalogue(json), skins);
    // Looks for the sentence instead of comparing whole lists, so a case may break further rules
    // without failing here.
    EXPECT_NE(std::find(found.begin(), found.end(), problem), found.end()) << problem;
  }
  // An inactive tab may stay empty; skins whose ids repeat are caught.
  EXPECT_EQ(CatalogueProblems(ParseCatalogue(R"({"tabs": [{"uniqueId": "one"}, {"uniqueId": "later", "isActive": false}],
      "products": [{"uniqueId": "a", "tabId": 0, "skinId": "planks_default"}]})"), skins),
            std::vector<std::string>{});
  auto twice = PlanksSkinsDatabase::LoadFile("skins/planks.json");
  // Adds the same skin a second time, so two entries share one id while the catalogue itself stays
  // sound.
  twice->skins.push_back(twice->skins[0]);
  EXPECT_EQ(CatalogueProblems(ParseCatalogue(kTwoTabs), {twice}), std::vector<std::string>{"skin id planks_default is used twice"});
}
