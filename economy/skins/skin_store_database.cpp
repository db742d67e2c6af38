/*
 * Loads the store catalogue, groups its products by tab and checks it for mistakes. Load turns the
 * JSON into tabs and products, and Init later opens each product's save record and returns the
 * groups the store controller builds on. CatalogueProblems works on the loaded data alone and
 * needs neither Init nor a save, so it can run on its own. A product refers to its tab by index
 * into tabs, so the order of the tabs matters.
 */
#include "economy/skins/skin_store_database.h"

#include <algorithm>
#include <map>
#include <set>

#include "economy/skins/skin_data.h"
#include "engine/core/log.h"
#include "engine/data/data_file.h"
#include "startup/save/save_controller.h"
#include "startup/save/string_hash.h"

using namespace engine;

// Without a loaded save the count goes to the product's own record and is lost with the product.
void SkinStoreProductData::OpenSave() {
  save = SaveController::IsSaveLoaded()
             ? SaveController::GetSaveObject<SkinStoreProductSave>(std::string(SAVE_PREFIX) + uniqueId)
             : nullptr;
  if (!save) save = &ownSave;
}

void SkinStoreProductData::AddWatchedVideo() {
  // Lets a view be counted even if Init has not opened the record yet.
  if (!save) OpenSave();
  save->rewardedVideoWatchedAmount += 1;
  if (SaveController::IsSaveLoaded()) SaveController::MarkAsSaveIsRequired();
}

// Groups appear in the order in which their first product is met, not in tab order, and a tab
// without products gets no group. The returned pointers refer to tabs and products of this
// database, so they hold only while both stay unchanged.
std::vector<std::pair<const TabData*, std::vector<SkinStoreProductData*>>> SkinStoreDatabase::Init() {
  std::vector<std::pair<const TabData*, std::vector<SkinStoreProductData*>>> grouped;
  for (auto& p : products) {
    // Done before the tab check, so even a product left out of the groups has a record.
    p->OpenSave();
    if (p->tabId < 0 || p->tabId >= static_cast<int>(tabs.size())) {
      Log::Error("[Skin Store] product " + p->uniqueId + " names tab " + std::to_string(p->tabId) +
                 ", which does not exist");
      continue;
    }
    const TabData* tab = &tabs[static_cast<size_t>(p->tabId)];
    auto it = std::find_if(grouped.begin(), grouped.end(), [tab](auto& e) { return e.first == tab; });
    if (it == grouped.end()) {
      grouped.push_back({tab, {}});
      // push_back may move the vector's storage, so the iterator is taken anew.
      it = grouped.end() - 1;
    }
    it->second.push_back(p.get());
  }
  TabTypes = {SkinTab::Planks};
  return grouped;
}

SkinStoreDatabase SkinStoreDatabase::Load(const DataFile& f) {
  SkinStoreDatabase db;
  const nlohmann::json& root = f.Root();
  if (const nlohmann::json* tabs = f.Array(root, "", "tabs", true)) {
    int i = 0;
    for (const nlohmann::json& t : *tabs) {
      // The position in the list, such as tabs[2], is passed with each read to locate the entry.
      std::string at = "tabs[" + std::to_string(i++) + "]";
      TabData tab;
      f.Read(t, at, "uniqueId", tab.uniqueId, true);
      f.Read(t, at, "name", tab.name);
      f.Read(t, at, "isActive", tab.isActive);
      int type = 0, preview = 0;
      if (f.Read(t, at, "type", type) && type == 0) tab.type = SkinTab::Planks;
      // Only 0 and 1 are cast; another number leaves the default, so no value outside that range
      // gets into the enum. The purchase type and both currencies are handled the same way.
      if (f.Read(t, at, "previewType", preview) && (preview == 0 || preview == 1))
        tab.previewType = static_cast<PreviewType>(preview);
      f.Read(t, at, "backgroundColor", tab.backgroundColor);
      f.Read(t, at, "panelColor", tab.panelColor);
      f.Read(t, at, "tabActiveColor", tab.tabActiveColor);
      f.Read(t, at, "tabDisabledColor", tab.tabDisabledColor);
      f.Read(t, at, "productBackgroundColor", tab.productBackgroundColor);
      db.tabs.push_back(tab);
    }
  }
  if (const nlohmann::json* products = f.Array(root, "", "products", true)) {
    int i = 0;
    for (const nlohmann::json& p : *products) {
      std::string at = "products[" + std::to_string(i++) + "]";
      auto prod = std::make_shared<SkinStoreProductData>();
      f.Read(p, at, "uniqueId", prod->uniqueId, true);
      f.Read(p, at, "id", prod->id);
      f.Read(p, at, "tabId", prod->tabId, true);
      f.Read(p, at, "isDummy", prod->isDummy);
      f.Read(p, at, "name", prod->name);
      // isDummy has to be read before this, because it decides the flag passed along with skinId.
      f.Read(p, at, "skinId", prod->skinId, !prod->isDummy);
      int purchase = 0, currency = 0;
      if (f.Read(p, at, "purchaseType", purchase) && (purchase == 0 || purchase == 1))
        prod->purchaseType = static_cast<SkinStoreProductData::PurchaseType>(purchase);
      if (f.Read(p, at, "currency", currency) && (currency == 0 || currency == 1))
        prod->currency = static_cast<CurrencyType>(currency);
      f.Read(p, at, "cost", prod->cost);
      db.products.push_back(prod);
    }
  }
  f.Read(root, "", "coinsForAdsAmount", db.coinsForAdsAmount);
  int currency = 0;
  if (f.Read(root, "", "currencyForAds", currency) && (currency == 0 || currency == 1))
    db.currencyForAds = static_cast<CurrencyType>(currency);
  return db;
}

SkinStoreDatabase SkinStoreDatabase::LoadFile(const std::string& path) { return Load(DataFile::Load(path)); }

// Gathers every problem instead of stopping at the first; an empty result means none of these
// checks failed.
std::vector<std::string> CatalogueProblems(const SkinStoreDatabase& db,
                                           const std::vector<std::shared_ptr<AbstractSkinDatabase>>& skins) {
  std::vector<std::string> problems;
  std::set<std::string> ids;
  std::map<int, std::string> hashes;
  for (const auto& d : skins)
    for (int i = 0; d && i < d->SkinsCount(); ++i) {
      const std::string& id = d->GetSkinData(i)->ID();
      if (!ids.insert(id).second) problems.push_back("skin id " + id + " is used twice");
      // Hashed from the id rather than taken from Hash(), which an AbstractSkinData sets only in
      // Init.
      int h = HashString(id);
      // The map keeps the first id seen for each hash. A different id with the same hash is a
      // clash, since the skin controller finds skins by hash and would always reach the first one.
      // The same id again was already reported above.
      if (auto [it, fresh] = hashes.emplace(h, id); !fresh && it->second != id)
        problems.push_back("skins " + it->second + " and " + id + " have the same hash");
    }
  if (db.tabs.empty()) problems.push_back("there are no tabs");
  std::vector<int> owned(db.tabs.size(), 0);
  std::map<SkinTab, bool> kindSeen;
  for (const auto& p : db.products) {
    if (p->tabId < 0 || p->tabId >= static_cast<int>(db.tabs.size())) {
      problems.push_back("product " + p->uniqueId + " names a tab that does not exist");
      // Skips the remaining checks, as this index would also fall outside owned.
      continue;
    }
    owned[static_cast<size_t>(p->tabId)]++;
    // Relies on ids being complete, which is why all skins are collected before the products are
    // checked.
    if (!p->isDummy && !ids.count(p->skinId))
      problems.push_back("product " + p->uniqueId + " sells skin " + p->skinId + ", which does not exist");
    if (p->cost < 0) problems.push_back("product " + p->uniqueId + " has a negative cost");
  }
  for (size_t t = 0; t < db.tabs.size(); ++t) {
    // The first tab needs a product even when inactive, because the store starts on it. Other
    // inactive tabs may be empty.
    if ((t == 0 || db.tabs[t].isActive) && owned[t] == 0)
      problems.push_back("tab " + db.tabs[t].uniqueId + " owns no product");
    // The first product of the first tab of each kind is given to every player.
    SkinTab kind = db.tabs[t].type;
    // An empty tab is passed over without marking its kind, so the next tab of that kind is
    // checked instead. If tabs 0 and 1 are both Planks and tab 0 is empty, tab 1 supplies the
    // starter product.
    if (kindSeen[kind] || owned[t] == 0) continue;
    kindSeen[kind] = true;
    for (const auto& p : db.products)
      if (p->tabId == static_cast<int>(t)) {
        // A dummy has no skin to unlock, so players would get no starter skin from it. Only the
        // tab's first product in list order matters, hence the break.
        if (p->isDummy) problems.push_back("the first product of tab " + db.tabs[t].uniqueId + " is a dummy");
        break;
      }
  }
  return problems;
}
