#pragma once
// The skin store page: a large preview of the selected skin, tabs, the selected tab's products in a
// horizontally scrolling two-row grid, the coin counter and a button that grants coins for a video.

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "economy/skins/skin_store_controller.h"
#include "engine/render/sprite.h"
#include "framework/pools/pool_generic.h"
#include "screens/controller/ui_animations.h"
#include "screens/controller/ui_page.h"

class CurrencyUIPanelSimple;
class UISkinStore;
namespace engine {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

// One tab button.
class UISkinStoreTab : public engine::Component {
 public:
  engine::Button* button = nullptr;
  engine::Text* text = nullptr;
  engine::Image* backImage = nullptr;
  engine::GameObject* enabledMask = nullptr;

  void Init(const TabData* data, std::function<void(const TabData*)> onTabSelected);
  void SetSelectedStatus(bool selected);
  const TabData* Data() const { return data_; }
  bool IsSelected() const { return selected_; }

 private:
  const TabData* data_ = nullptr;
  bool selected_ = false;
  std::function<void(const TabData*)> onTabSelected_;
};

// One product cell.
class UISkinItem : public engine::Component {
 public:
  engine::Button* button = nullptr;
  engine::Image* productImage = nullptr;
  engine::Image* productMaskImage = nullptr;
  engine::GameObject* lockIcon = nullptr;
  engine::GameObject* costOutline = nullptr;
  engine::Image* costBackground = nullptr;
  engine::Image* currencyImage = nullptr;
  engine::Text* costText = nullptr;
  engine::Text* nameText = nullptr;
  engine::GameObject* selectionOutlineImage = nullptr;
  engine::Color inGamePurchaseTypeBackColor = engine::Color::Hex(0x2E7BD6);
  engine::Color rewardedPurchaseTypeBackColor = engine::Color::Hex(0x8A3FD1);
  engine::Color availableCostColor = engine::Color::White();
  engine::Color notAvailableCostColor = engine::Color::Hex(0xFF8A80);

  void Init(UISkinStore* page, SkinStoreProductContainer* container, bool selected);
  void UpdatePriceText();
  void SetSelectedStatus(bool selected);
  void OnButtonClicked();
  SkinStoreProductContainer* Data() const { return data_; }
  bool IsSelected() const { return selected_; }

 private:
  UISkinStore* page_ = nullptr;
  SkinStoreProductContainer* data_ = nullptr;
  bool selected_ = false;
};

class UISkinStore : public UIPage, public ISkinStoreView {
 public:
  static constexpr float PANEL_BOTTOM_OFFSET_Y = -2000;
  static constexpr const char* STORE_ITEM_POOL_NAME = "StoreItem";
  static constexpr int GRID_ROWS = 2;
  // Two columns of cells fit the panel; more products scroll.
  static constexpr float CELL_WIDTH = 430;
  static constexpr float CELL_HEIGHT = 320;
  static constexpr float CELL_SPACING = 30;
  static constexpr float GRID_PADDING = 40;

  void Build();
  void Init() override;
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;
  bool OnBack() override;
  void OnDestroy() override;
  void LateUpdate() override;

  // Opens the store; onClosed runs once it has closed (the opener comes back).
  static void Open(std::function<void()> onClosed);
  // Starts drawing every plank skin the store sells on the art worker, so that selecting one does not
  // stall.
  void PrepareSkins();
  // Lets go of every product picture the page holds, and of those made ahead for it, while a stage is
  // played; the home page has them made again (see UIMainMenu) and the page asks for them when shown.
  void ReleasePictures();
  // Has the store's pictures made on the art worker, at the size this screen shows them, ahead of the
  // store's opening (the home page, one tap from it).
  static void PreparePicturesAhead();

  void InitTabs(std::function<void(const TabData*)> onTabClicked) override;
  void SetSelectedTab(const TabData* tab) override;
  void InitStoreUI(bool resetScroll) override;
  void UpdateCurrentPage(bool redraw);
  void CloseButton();
  // Keeps the cells on whole screen pixels wherever the grid has scrolled to.
  void SnapToPixels();
  void GetCoinsForAdsButton();

  // The picture of a skin's product: the big preview, or a cell's (owned or locked look); made by the
  // preview rig once per skin.
  engine::SpritePtr ProductSprite(const ISkinData* skin, bool locked, bool cell);

  const std::vector<UISkinStoreTab*>& Tabs() const { return tabs; }
  const std::vector<UISkinItem*>& Items() const { return storeItemsList; }
  SkinStoreProductContainer* SelectedProductContainer() const { return selectedProduct; }
  engine::Button* Close() const { return closeButton; }
  engine::Button* CoinsForAds() const { return coinsForAdsButton; }
  engine::ScrollRect* ProductsScroll() const { return productsScroll; }
  engine::Image* PreviewImage() const { return previewImage; }
  engine::SpritePtr AdsIcon() const { return adsIcon; }

 private:
  void Closed();
  // Screen pixels per canvas unit the product pictures are made at; set for the pictures made next.
  float UsePictureScale();
  SkinStoreController* Controller() const;

  engine::GameObject* safeArea = nullptr;
  CurrencyUIPanelSimple* currencyPanel = nullptr;
  UIFadeAnimation currencyPanelFade;
  engine::Button* closeButton = nullptr;
  engine::Text* themeHeaderText = nullptr;
  engine::CanvasGroup* previewCanvasGroup = nullptr;
  engine::Image* backgroundImage = nullptr;
  engine::Image* previewImage = nullptr;
  engine::Text* previewName = nullptr;
  engine::RectTransform* storeAnimatedPanelRect = nullptr;
  engine::Image* storePanelBackground = nullptr;
  engine::GameObject* tabContainer = nullptr;
  engine::ScrollRect* productsScroll = nullptr;
  engine::RectTransform* gridRect = nullptr;
  engine::RectTransform* cellsRect = nullptr;
  engine::GameObject* scrollbarHorizontal = nullptr;
  engine::RectTransform* scrollbarHandle = nullptr;
  engine::Image* scrollFadeImage = nullptr;
  engine::Button* coinsForAdsButton = nullptr;
  engine::Text* coinsForAdsText = nullptr;
  engine::Image* coinsForAdsCurrencyImage = nullptr;
  engine::SpritePtr adsIcon;
  int scrollbarSteps = 0;

  std::vector<UISkinStoreTab*> tabs;
  std::unique_ptr<PoolGeneric<UISkinItem>> storeItemPool;
  std::vector<UISkinItem*> storeItemsList;
  SkinStoreProductContainer* selectedProduct = nullptr;
  struct Pictures {
    engine::SpritePtr opened, locked;  // at a cell's size
    engine::SpritePtr preview;
  };
  std::unordered_map<const ISkinData*, Pictures> pictures;
  float picturesScale = 0;  // of those in pictures
  float startedStorePanelRectPositionY = 0;
  bool closing = false;
  std::function<void()> onClosed;
};
