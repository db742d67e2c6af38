/*
 * Builds the run-time products from the catalogue and carries out purchases and selections on
 * them. Init groups the products by tab, pairs each with its skin and gives away the starter
 * skins. A purchase then goes through BuyProduct, UnlockAndSelect and SelectProduct, which pass
 * the skin to the provider and refresh the view if there is one. Ownership and selection are kept
 * by the provider's side, not here.
 */
#include "economy/skins/skin_store_controller.h"

#include "ads/ads_manager.h"
#include "economy/currency_controller.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {
struct SkinStoreState {
  Ref<SkinStoreController> instance;
};
SkinStoreState& CurrentSkinStoreState() { return Runtime::Current().Static<SkinStoreState>(); }
}  // namespace

SkinStoreController* SkinStoreController::Instance() { return CurrentSkinStoreState().instance.get(); }

SkinStoreDatabase* SkinStoreController::Database() {
  SkinStoreController* c = Instance();
  return c ? c->database.get() : nullptr;
}

// Can be called again, which rebuilds every container and makes earlier container pointers
// invalid. The tab pointers kept here point into database->tabs, so that vector must not be
// resized afterwards.
void SkinStoreController::Init(ISkinsProvider* skinsProvider) {
  CurrentSkinStoreState().instance = this;
  provider = skinsProvider;
  containers.clear();
  products.clear();
  if (!database) database = std::make_shared<SkinStoreDatabase>();
  for (auto& [tab, list] : database->Init()) {
    std::vector<SkinStoreProductContainer*> row;
    for (SkinStoreProductData* p : list) {
      auto c = std::make_unique<SkinStoreProductContainer>();
      c->ProductData = p;
      // A dummy gets no skin, and BuyProduct refuses a container without one.
      c->SkinData = p->isDummy || !provider ? nullptr : provider->GetSkinData(p->skinId);
      row.push_back(c.get());
      containers.push_back(std::move(c));
    }
    products.emplace_back(tab, std::move(row));
  }
  if (storeUI) storeUI->InitTabs([this](const TabData* tab) { OnTabClicked(tab); });
  // The first product of each kind is every player's, so there is always something to select.
  std::vector<SkinTab> kinds;
  // Only the first group of each kind counts: if two tabs are both Planks, the second gives
  // nothing away. Unlocking with select false leaves the player's current choice alone.
  for (auto& [tab, list] : products) {
    if (std::find(kinds.begin(), kinds.end(), tab->type) != kinds.end()) continue;
    kinds.push_back(tab->type);
    if (!list.empty() && provider && list[0]->SkinData) provider->UnlockSkin(list[0]->SkinData, false);
  }
  selectedTab = database->tabs.empty() ? nullptr : &database->tabs[0];
}

const std::vector<SkinStoreProductContainer*>& SkinStoreController::GetProducts(const TabData* tab) const {
  // Shared empty list, so that a reference can be returned for an unknown or null tab.
  static const std::vector<SkinStoreProductContainer*> none;
  for (auto& [t, list] : products)
    if (t == tab) return list;
  return none;
}

const TabData* SkinStoreController::GetTab(int index) const {
  return index >= 0 && index < TabsCount() ? &database->tabs[static_cast<size_t>(index)] : nullptr;
}

SkinStoreProductContainer* SkinStoreController::GetSelectedProductContainer() const {
  if (!provider) return nullptr;
  for (SkinStoreProductContainer* c : GetProducts(selectedTab))
    if (c->SkinData && provider->IsSkinSelected(c->SkinData)) return c;
  return nullptr;
}

void SkinStoreController::OnTabClicked(const TabData* tab) {
  selectedTab = tab;
  if (storeUI) storeUI->SetSelectedTab(tab);
}

bool SkinStoreController::BuyProduct(SkinStoreProductContainer* container, bool select, bool force) {
  if (!container || !container->ProductData || container->ProductData->isDummy || !container->SkinData) return false;
  // An owned product is not charged again; the call becomes a selection.
  if (container->IsUnlocked()) return SelectProduct(container);
  // A forced purchase skips both the price and the videos.
  if (force) {
    UnlockAndSelect(container, select);
    return true;
  }
  SkinStoreProductData* product = container->ProductData;
  if (product->purchaseType == SkinStoreProductData::PurchaseType::InGameCurrency) {
    // Checked before subtracting, so a player short of money loses nothing and the product stays
    // locked.
    if (!CurrencyController::HasAmount(product->currency, product->cost)) return false;
    CurrencyController::Substract(product->currency, product->cost);
    UnlockAndSelect(container, select);
    return true;
  }
  // The video ends later, when the controller may be gone. Its containers go with it, so the
  // callback tests self before touching the container.
  Ref<SkinStoreController> self(this);
  AdsManager::ShowRewardBasedVideo(
      [self, container, select](bool watched) {
        SkinStoreController* c = self.get();
        if (!c || !watched) return;
        // Progress is kept per product, so videos add up over several calls. With cost 3 and none
        // watched before, the first two only raise the count and the third unlocks the skin. The
        // view is refreshed each time to show the progress.
        container->ProductData->AddWatchedVideo();
        if (container->ProductData->RewardedVideoWatchedAmount() >= container->ProductData->cost)
          c->UnlockAndSelect(container, select);
        if (c->storeUI) c->storeUI->InitStoreUI(false);
      },
      true);
  // False here means not bought yet, even if the video later completes the purchase.
  return false;
}

void SkinStoreController::UnlockAndSelect(SkinStoreProductContainer* container, bool select) {
  if (!container || !container->SkinData || !provider) return;
  // Unlocked without selecting, because SelectProduct does the selecting and also refreshes the
  // view. It refuses locked products, so the unlock has to come first.
  provider->UnlockSkin(container->SkinData, false);
  if (select) SelectProduct(container);
}

bool SkinStoreController::SelectProduct(SkinStoreProductContainer* container) {
  if (!container || !container->IsUnlocked() || !provider) return false;
  provider->SelectSkin(container->SkinData);
  if (storeUI) storeUI->InitStoreUI(false);
  return true;
}

void SkinStoreController::OnDestroy() {
  if (CurrentSkinStoreState().instance.get() == this) CurrentSkinStoreState().instance.reset();
}
