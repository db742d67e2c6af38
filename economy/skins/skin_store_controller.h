#pragma once
// The skin store: ties the catalogue's products to skins and carries out purchases (coins or watched
// videos) and selections through the skin registry.

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "economy/skins/skin_controller.h"
#include "economy/skins/skin_store_database.h"
#include "engine/core/component.h"

// One product at run time: its record and the skin it sells (null for a dummy).
struct SkinStoreProductContainer {
  SkinStoreProductData* ProductData = nullptr;
  ISkinData* SkinData = nullptr;
  bool IsUnlocked() const { return ProductData && !ProductData->isDummy && SkinData && SkinData->IsUnlocked(); }
};

// The store page as the controller sees it.
class ISkinStoreView {
 public:
  virtual ~ISkinStoreView() = default;
  virtual void InitTabs(std::function<void(const TabData*)> onTabClicked) = 0;
  virtual void SetSelectedTab(const TabData* tab) = 0;
  virtual void InitStoreUI(bool resetScroll) = 0;
};

class SkinStoreController : public engine::Component {
 public:
  std::shared_ptr<SkinStoreDatabase> database;
  // The store page; may be null (no page: purchases still work).
  ISkinStoreView* storeUI = nullptr;

  static SkinStoreController* Instance();
  static SkinStoreDatabase* Database();

  void Init(ISkinsProvider* provider);

  int TabsCount() const { return database ? static_cast<int>(database->tabs.size()) : 0; }
  int CoinsForAdsAmount() const { return database ? database->coinsForAdsAmount : 0; }
  CurrencyType CoinsForAdsCurrency() const { return database ? database->currencyForAds : CurrencyType::Coins; }

  // The tab's containers in product order; empty for a tab without products.
  const std::vector<SkinStoreProductContainer*>& GetProducts(const TabData* tab) const;
  const TabData* GetTab(int index) const;
  const TabData* SelectedTabData() const { return selectedTab; }
  // The selected tab's first product whose skin is selected, or null.
  SkinStoreProductContainer* GetSelectedProductContainer() const;
  ISkinsProvider* SkinsProvider() const { return provider; }

  void OnTabClicked(const TabData* tab);
  // True when the product was bought on the spot (a video product answers later, through the view).
  bool BuyProduct(SkinStoreProductContainer* container, bool select, bool force);
  bool SelectProduct(SkinStoreProductContainer* container);
  void UnlockAndSelect(SkinStoreProductContainer* container, bool select);

  void OnDestroy() override;

 private:
  ISkinsProvider* provider = nullptr;
  const TabData* selectedTab = nullptr;
  std::vector<std::unique_ptr<SkinStoreProductContainer>> containers;
  std::vector<std::pair<const TabData*, std::vector<SkinStoreProductContainer*>>> products;
};
