/*
 * Builds and runs the skin store page: a large preview on top, tabs below it, and a
 * sideways-scrolling grid of pooled cells. SkinStoreController holds the products, the open tab
 * and the selection; the page reads them in InitStoreUI, which rebuilds the cells, and
 * UpdateCurrentPage, which refreshes them in place. A click on a cell goes back to the controller
 * as a selection or a purchase. Build must run before Init, and Init before the page is shown,
 * because the show animation needs the pool and the panel's resting height. Open,
 * PlayShowAnimation, CloseButton, PlayHideAnimation and Closed follow one visit from start to end.
 */
#include "screens/store/ui_skin_store.h"

#include <algorithm>
#include <cmath>

#include "ads/ads_manager.h"
#include "economy/currency_controller.h"
#include "economy/currency_ui_panel.h"
#include "economy/floating_cloud.h"
#include "engine/core/game_object.h"
#include "engine/core/heap.h"
#include "engine/render/painter.h"
#include "engine/render/path.h"
#include "engine/time/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "economy/skins/skin_controller.h"
#include "puzzle/skins/default_skin.h"
#include "puzzle/skins/plank_skins_database.h"
#include "puzzle/skins/skin_preview.h"
#include "screens/controller/ui_controller.h"
#include "screens/ui/game_texts.h"
#include "screens/ui/ui_kit.h"
#include "screens/ui/widgets.h"

using namespace engine;

namespace {
constexpr int kPreviewWidth = kSkinPreviewWidth;
constexpr int kPreviewHeight = kSkinPreviewHeight;
// Room for two rows of cells, the gap between them and the padding above and below. The panel adds
// 140 units on top for the tabs and 50 below for the scrollbar, so Build's offsets have to change
// with these numbers.
constexpr float kProductsHeight = 2 * UISkinStore::CELL_HEIGHT + UISkinStore::CELL_SPACING + 2 * UISkinStore::GRID_PADDING;
constexpr float kPanelHeight = 140 + kProductsHeight + 50;

// Draws the lock once for the cell template. The body goes on after the shackle and starts at y
// 42, above the shackle's feet at y 46, so it hides the ends of the stroke.
SpritePtr PadlockIcon() {
  Painter p(96, 96);
  Path shackle;
  shackle.MoveTo(28, 46).LineTo(28, 30).Arc(48, 30, 20, 180, 360).LineTo(68, 46);
  p.Stroke(shackle, Color::White(), {.width = 11});
  Path body;
  body.RoundedRect(16, 42, 64, 46, 10);
  p.DropShadow(body, Color(0, 0, 0, 0.35f), {0, 3}, 4);
  p.Fill(body, Color::White());
  Path keyhole;
  keyhole.Circle(48, 60, 7).RoundedRect(45, 60, 6, 16, 3);
  p.Fill(keyhole, Color::Hex(0x555555));
  return p.ToSprite();
}

// Swells an object and lets it settle. The half sine wave is 0 at both ends, so the scale starts
// and finishes at 1 and peaks at 1.09 halfway. The tween runs on unscaled time, and the reference
// is checked on each step because the object may be gone by then.
void Bounce(GameObject* g) {
  Ref<GameObject> ref(g);
  Tween::Float(0, 1, 0.22f, [ref](float t) {
    float s = 1 + 0.09f * std::sin(t * kPi);
    if (GameObject* o = ref.get()) o->transform().SetLocalScale({s, s, 1});
  })->SetUnscaledTime(true);
}

// The panel's slide: to `via` over `first` seconds, then to `to` over `second`, sine in-out.
void SlidePanel(RectTransform* panel, float from, float via, float to, float first, float second,
                std::function<void()> done) {
  // Both tweens share place, which changes y alone and does nothing once the panel is gone. The
  // callback in done has to check for itself that its page still exists.
  Ref<RectTransform> ref(panel);
  auto place = [ref](float y) {
    if (RectTransform* p = ref.get()) p->SetAnchoredPosition({p->AnchoredPosition().x, y});
  };
  // Puts the panel at its start at once, so it is not seen at its old place before the first tween
  // step.
  place(from);
  Tween::Float(from, via, first, place)
      ->SetEasing(Ease::Type::SineInOut)
      ->SetUnscaledTime(true)
      ->OnComplete([place, via, to, second, done = std::move(done)] {
        // The second leg starts when the first one completes, and done is handed to this leg, so
        // it runs after the whole slide and not at the turning point.
        Tween::Float(via, to, second, place)->SetEasing(Ease::Type::SineInOut)->SetUnscaledTime(true)->OnComplete(done);
      });
}

// Sets the starting scale right away and then tweens from it, so a button that grows from 0 does
// not flash at full size first.
void ScaleTween(GameObject* g, float from, float to, Ease::Type ease) {
  Ref<GameObject> ref(g);
  g->transform().SetLocalScale({from, from, 1});
  Tween::Float(from, to, 0.3f, [ref](float s) {
    if (GameObject* o = ref.get()) o->transform().SetLocalScale({s, s, 1});
  })->SetEasing(ease)->SetUnscaledTime(true);
}

void FadeTween(CanvasGroup* group, float from, float to) {
  Ref<CanvasGroup> ref(group);
  group->SetAlpha(from);
  Tween::Float(from, to, 0.3f, [ref](float a) {
    if (CanvasGroup* g = ref.get()) g->SetAlpha(a);
  })->SetUnscaledTime(true);
}

// Describes how one cell is built; the pool makes its cells from this. Only the parts and their
// fixed looks are set here, while everything that depends on a product is filled in by
// UISkinItem::Init each time a cell is used.
ObjectTemplateRef StoreItemTemplate(SpritePtr padlock) {
  return MakeTemplate(UISkinStore::STORE_ITEM_POOL_NAME, [padlock](GameObject& g) {
    auto* rt = g.AddComponent<RectTransform>();
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetSizeDelta({UISkinStore::CELL_WIDTH, UISkinStore::CELL_HEIGHT});
    auto* item = g.AddComponent<UISkinItem>();
    GameObject* selection = ui::Fill(&g, "Selection");
    // The outline reaches 12 units past the cell on each side and is created before the mask, so
    // the mask covers its middle and a yellow rim is left.
    selection->GetComponent<RectTransform>()->Stretch(-12, -12, -12, -12);
    ui::AddImage(selection, ui::RoundedPanel(), Color::Hex(0xFFD23F))->SetRaycastTarget(false);
    item->selectionOutlineImage = selection;
    GameObject* mask = ui::Fill(&g, "Mask");
    // This image keeps taking touches while the outline, picture and price background give theirs
    // up, so a press on those lands on the button's own graphic.
    item->productMaskImage = ui::AddImage(mask, ui::RoundedPanel(), Color::White());
    item->button = g.AddComponent<Button>();
    item->button->SetTargetGraphic(item->productMaskImage);
    // The selected cell stays bright; cells the player cannot afford dim a little.
    item->button->SetDisabledColor(Color(0.86f, 0.86f, 0.9f));
    item->nameText = ui::AddLabel(ui::Centered(&g, "Name", {0.5f, 1}, {400, 50}, {0, -34}), "", 38, ui::kInk,
                                  ui::kTitleFont, Text::Anchor::MiddleCenter);
    item->nameText->SetBestFit(20, 36);
    item->nameText->SetWrap(false);
    item->productImage = ui::AddImage(
        ui::Centered(&g, "Product", {0.5f, 0.5f}, {kSkinCellPictureWidth, kSkinCellPictureHeight}, {0, -4}), nullptr);
    item->productImage->SetRaycastTarget(false);
    item->lockIcon = ui::Centered(&g, "Lock", {0.5f, 0.5f}, {92, 92}, {0, -4});
    ui::AddIcon(item->lockIcon, padlock);
    item->costOutline = ui::Centered(&g, "Cost", {0.5f, 0}, {210, 64}, {0, 36});
    item->costBackground = ui::AddImage(item->costOutline, ui::Pill(), item->inGamePurchaseTypeBackColor);
    item->costBackground->SetRaycastTarget(false);
    item->currencyImage = ui::AddIcon(ui::Centered(item->costOutline, "Icon", {0, 0.5f}, {50, 50}, {38, 0}), nullptr);
    item->costText = ui::AddLabel(ui::Centered(item->costOutline, "Text", {0, 0.5f}, {130, 56}, {130, 0}), "", 40,
                                  Color::White(), ui::kHeavyFont, Text::Anchor::MiddleCenter);
    item->costText->SetWrap(false);
  });
}
}  // namespace

// ---- tab ----

void UISkinStoreTab::Init(const TabData* data, std::function<void(const TabData*)> onTabSelected) {
  // The pointer is kept, not a copy: InitTabs passes the address of an entry in the database's tab
  // list, so that list must stay in place as long as the tabs exist.
  data_ = data;
  onTabSelected_ = std::move(onTabSelected);
  text->SetText(GameText(data->name));
  backImage->SetColor(selected_ ? data->tabActiveColor : data->tabDisabledColor);
  Ref<UISkinStoreTab> self(this);
  // Each call adds another listener, so Init is meant to run once per tab. InitTabs keeps to this
  // by creating new tab objects instead of reusing old ones.
  button->onClick.Add([self] {
    UISkinStoreTab* t = self.get();
    if (!t || !t->data_ || !t->onTabSelected_) return;
    ui::ButtonFeedback();
    t->onTabSelected_(t->data_);
  });
}

// Can be called before Init: the flag is stored either way, and Init picks the colour from it once
// the data is known. A selected tab cannot be pressed, so the open tab is not chosen twice.
void UISkinStoreTab::SetSelectedStatus(bool selected) {
  selected_ = selected;
  if (enabledMask) enabledMask->SetActive(selected);
  if (data_) backImage->SetColor(selected ? data_->tabActiveColor : data_->tabDisabledColor);
  button->SetInteractable(!selected);
}

// ---- cell ----

void UISkinItem::Init(UISkinStore* page, SkinStoreProductContainer* container, bool selected) {
  // Fills a pooled cell with a product. The cell may have shown something else before, so both
  // branches set the picture, lock and price visible or hidden explicitly. data_ has to be set
  // first, because UpdatePriceText and SetSelectedStatus read it.
  page_ = page;
  data_ = container;
  SkinStoreProductData* product = container->ProductData;
  nameText->SetText(GameText(product->name));
  // A dummy product is a placeholder: it shows the lock without a picture or price, and
  // SetSelectedStatus keeps it from being clicked.
  if (product->isDummy) {
    productImage->SetSprite(nullptr);
    productImage->gameObject()->SetActive(false);
    lockIcon->SetActive(true);
    costOutline->SetActive(false);
  } else {
    productImage->gameObject()->SetActive(true);
    bool unlocked = container->IsUnlocked();
    // A locked product gets the locked version of its cell picture. If that version could not be
    // made, ProductSprite returns null and the cell has no picture.
    productImage->SetSprite(page->ProductSprite(container->SkinData, !unlocked, true));
    lockIcon->SetActive(!unlocked);
    costOutline->SetActive(!unlocked);
    if (!unlocked) {
      bool video = product->purchaseType == SkinStoreProductData::PurchaseType::RewardedVideo;
      costBackground->SetColor(video ? rewardedPurchaseTypeBackColor : inGamePurchaseTypeBackColor);
      Currency* currency = CurrencyController::GetCurrency(product->currency);
      // Products paid for with videos show the ad icon. The others show their currency's icon, or
      // the coin if the currency is unknown or has no icon.
      currencyImage->SetSprite(video ? page->AdsIcon() : (currency && currency->icon ? currency->icon : ui::CoinIcon()));
      UpdatePriceText();
    }
  }
  // The cell background comes from the tab that is open in the controller, with white as the
  // fallback when there is no controller or no tab.
  const TabData* tab = SkinStoreController::Instance() ? SkinStoreController::Instance()->SelectedTabData() : nullptr;
  productMaskImage->SetColor(tab ? tab->productBackgroundColor : Color::White());
  SetSelectedStatus(selected);
}

void UISkinItem::UpdatePriceText() {
  if (!data_ || data_->ProductData->isDummy) return;
  SkinStoreProductData* product = data_->ProductData;
  if (product->purchaseType == SkinStoreProductData::PurchaseType::RewardedVideo) {
    costText->SetColor(availableCostColor);
    // For a video product the cost counts videos, not money: with a cost of 3 and one video
    // watched the label reads "1/3".
    costText->SetText(std::to_string(product->RewardedVideoWatchedAmount()) + "/" + std::to_string(product->cost));
  } else {
    costText->SetColor(CurrencyController::HasAmount(product->currency, product->cost) ? availableCostColor
                                                                                        : notAvailableCostColor);
    // A skin given away (the colour-blind one) says so rather than costing "0".
    costText->SetText(product->cost > 0 ? std::to_string(product->cost) : GameText("shop_free"));
  }
}

// Shows or hides the outline and works out again whether the cell can be pressed. Unlocked
// products and video products can be, others only if the balance covers the cost; the selected
// cell and dummies cannot. The answer depends on the balance, so this has to run again after the
// balance changes, as UpdateCurrentPage does.
void UISkinItem::SetSelectedStatus(bool selected) {
  selected_ = selected;
  selectionOutlineImage->SetActive(selected);
  bool clickable = false;
  if (data_ && !data_->ProductData->isDummy && !selected) {
    SkinStoreProductData* product = data_->ProductData;
    clickable = data_->IsUnlocked() || product->purchaseType == SkinStoreProductData::PurchaseType::RewardedVideo ||
                CurrencyController::HasAmount(product->currency, product->cost);
  }
  button->SetInteractable(clickable);
}

// Ownership is looked up at the moment of the click, so a cell that was bought since it was filled
// selects its skin instead of buying it again.
void UISkinItem::OnButtonClicked() {
  SkinStoreController* store = SkinStoreController::Instance();
  if (!store || !data_) return;
  ui::ButtonFeedback();
  Bounce(gameObject());
  if (data_->IsUnlocked())
    store->SelectProduct(data_);
  else
    store->BuyProduct(data_, true, false);
}

// ---- page ----

SkinStoreController* UISkinStore::Controller() const { return SkinStoreController::Instance(); }

// Creates the page's objects and stores pointers to them; clicks, the pool and the content come
// later, in Init and InitStoreUI. Where two siblings overlap, the one created later is meant to
// lie on top.
void UISkinStore::Build() {
  GameObject* root = gameObject();
  ui::AddImage(ui::Fill(root, "Background"), ui::Gradient(Color::Hex(0x6A5BD6), Color::Hex(0x231E58)));
  safeArea = ui::Fill(root, "Safe Area");
  currencyPanel = ui::CoinCounter(safeArea, {0, 1}, {175, -95});
  currencyPanelFade = UIFadeAnimation(ui::AddGroup(currencyPanel->gameObject()));
  GameObject* close = ui::Centered(safeArea, "Close", {1, 1}, {120, 120}, {-95, -95});
  ui::AddImage(close, ui::Dot(), ui::kCoral);
  closeButton = close->AddComponent<Button>();
  ui::AddIcon(ui::Centered(close, "X", {0.5f, 0.5f}, {64, 64}), ui::CloseIcon());
  themeHeaderText = ui::RibbonTitle(safeArea, GameText("skins_title"), {0.5f, 1}, {760, 170}, {0, -250}, ui::kOrange);

  adsIcon = ui::VideoIcon();
  GameObject* ads = ui::Centered(safeArea, "Coins For Ads", {0, 1}, {270, 110}, {510, -95});
  coinsForAdsButton = ui::AddButton(ads, "", ui::kGreen, 48);
  ui::AddIcon(ui::Centered(ads, "Video", {0, 0.5f}, {62, 62}, {48, 6}), adsIcon);
  coinsForAdsText = ui::AddLabel(ui::Centered(ads, "Amount", {0, 0.5f}, {110, 70}, {138, 6}), "", 46, Color::White(),
                                 ui::kHeavyFont, Text::Anchor::MiddleCenter);
  coinsForAdsCurrencyImage = ui::AddIcon(ui::Centered(ads, "Coin", {1, 0.5f}, {56, 56}, {-44, 6}), ui::CoinIcon());

  // The frame is 40 units larger than the picture both ways, which leaves a border of 20 on each
  // side. The fade acts on the group, so frame and picture appear together.
  GameObject* preview = ui::Centered(safeArea, "Preview", {0.5f, 1}, {kPreviewWidth + 40.0f, kPreviewHeight + 40.0f}, {0, -620});
  previewCanvasGroup = ui::AddGroup(preview);
  backgroundImage = ui::AddImage(preview, ui::RoundedPanel(), Color::White());
  backgroundImage->SetRaycastTarget(false);
  previewImage = ui::AddImage(ui::Centered(preview, "Picture", {0.5f, 0.5f}, {kPreviewWidth, kPreviewHeight}), nullptr);
  previewImage->SetRaycastTarget(false);
  previewName = ui::AddLabel(ui::Centered(safeArea, "Skin Name", {0.5f, 1}, {800, 80}, {0, -935}), "", 56,
                             Color::White(), ui::kTitleFont, Text::Anchor::MiddleCenter);

  GameObject* panel = ui::Centered(safeArea, "Store Panel", {0.5f, 0}, {1080, kPanelHeight}, {0, kPanelHeight / 2});
  storeAnimatedPanelRect = panel->GetComponent<RectTransform>();
  // Edge to edge on wide screens too (tablets match the canvas height).
  storeAnimatedPanelRect->SetAnchors({0, 0}, {1, 0});
  // With the anchors at both side edges, a width of 0 means exactly as wide as the parent.
  storeAnimatedPanelRect->SetSizeDelta({0, kPanelHeight});
  // A plain fill: the panel covers a third of the screen and is redrawn on every scrolled frame.
  storePanelBackground = ui::AddImage(panel, nullptr, Color::White());
  tabContainer = ui::Centered(panel, "Tabs", {0.5f, 1}, {1000, 110}, {0, -70});

  // The centre lies half the view's height below the 140 units kept for the tabs, so the view's
  // top edge meets the end of that strip.
  GameObject* view = ui::Centered(panel, "Products", {0.5f, 1}, {1080, kProductsHeight}, {0, -140 - kProductsHeight / 2});
  auto* viewRect = view->GetComponent<RectTransform>();
  viewRect->SetAnchors({0, 1}, {1, 1});
  viewRect->SetSizeDelta({0, kProductsHeight});
  // An invisible image that still takes touches, so the list can also be dragged by the gaps
  // between cells.
  ui::AddImage(view, nullptr, Color(0, 0, 0, 0));
  view->AddComponent<RectMask>();
  productsScroll = view->AddComponent<ScrollRect>();
  productsScroll->SetHorizontal(true);
  productsScroll->SetVertical(false);
  GameObject* grid = GameObject::Create("Grid", view);
  gridRect = grid->AddComponent<RectTransform>();
  // Pinned to the left edge with its pivot in the top left corner, the grid grows to the right
  // when InitStoreUI widens it, and an x of 0 means scrolled to the start.
  gridRect->SetAnchors({0, 0}, {0, 1});
  gridRect->SetPivot({0, 1});
  gridRect->SetSizeDelta({1080, 0});
  productsScroll->SetContent(gridRect);
  // The cells sit in a layer that keeps them on whole screen pixels however far the grid has
  // scrolled, so every picture in them lands at one size and is copied as prepared.
  GameObject* cells = GameObject::Create("Cells", grid);
  cellsRect = cells->AddComponent<RectTransform>();
  cellsRect->SetAnchors({0, 0}, {1, 1});
  cellsRect->SetPivot({0, 1});
  cellsRect->SetSizeDelta({0, 0});
  scrollFadeImage = ui::AddImage(ui::Centered(panel, "Fade", {1, 1}, {90, kProductsHeight}, {-45, -140 - kProductsHeight / 2}),
                                 nullptr, Color::White());
  scrollFadeImage->SetRaycastTarget(false);
  // The width of 900 is repeated as the track length in LateUpdate; change both together or the
  // handle will leave the bar or stop short of its end.
  scrollbarHorizontal = ui::Centered(panel, "Scrollbar", {0.5f, 0}, {900, 16}, {0, 34});
  ui::AddImage(scrollbarHorizontal, ui::Pill(), Color(1, 1, 1, 0.25f))->SetRaycastTarget(false);
  GameObject* handle = ui::Element(scrollbarHorizontal, "Handle", {0, 0.5f}, {200, 16});
  ui::AddImage(handle, ui::Pill(), Color(1, 1, 1, 0.85f))->SetRaycastTarget(false);
  scrollbarHandle = handle->GetComponent<RectTransform>();
}

void UISkinStore::Init() {
  // Records the resting height before any slide moves the panel. Both animations start from or
  // return to this value, so reading it later could catch the panel halfway.
  startedStorePanelRectPositionY = storeAnimatedPanelRect->AnchoredPosition().y;
  storeItemPool = std::make_unique<PoolGeneric<UISkinItem>>(StoreItemTemplate(PadlockIcon()), STORE_ITEM_POOL_NAME);
  storeItemPool->Init();
  currencyPanel->Init();
  Ref<UISkinStore> self(this);
  closeButton->onClick.Add([self] {
    if (auto* p = self.get()) p->CloseButton();
  });
  coinsForAdsButton->onClick.Add([self] {
    if (auto* p = self.get()) p->GetCoinsForAdsButton();
  });
  // Every scroll step shifts the cells off whole pixels, so they are snapped again as soon as the
  // scroll reports a move.
  productsScroll->onValueChanged.Add([self](Vec2) {
    if (auto* p = self.get()) p->SnapToPixels();
  });
  if (UIController* c = UIController::Instance())
    c->notchSaveArea.RegisterRectTransform(safeArea->GetComponent<RectTransform>());
}

// Asks for the plank skins to be drawn ahead of use. The selected skin goes to the front of the
// list and is skipped in the loop, so it is requested once.
void UISkinStore::PrepareSkins() {
  auto* skins = SkinController::Instance();
  auto* db = skins ? skins->handler.GetSkinsProvider(typeid(PlanksSkinsDatabase)) : nullptr;
  if (!db) return;
  // The selected skin first: the player is likely to come back to it.
  auto* selected = dynamic_cast<const PlankSkinData*>(skins->GetSelectedSkin(db));
  std::vector<const PlankSkinData*> order;
  if (selected) order.push_back(selected);
  for (int i = 0; i < db->SkinsCount(); ++i)
    if (auto* skin = dynamic_cast<const PlankSkinData*>(db->GetSkinData(i)); skin && skin != selected)
      order.push_back(skin);
  for (const PlankSkinData* skin : order) PreparePlankSkin(skin->art);
}

// Gives up the store's pictures while the page is closed; a displayed page is left alone. The
// cells and the preview let go first, since they hold the same sprites as the cache. The next
// InitStoreUI makes the pictures again through ProductSprite.
void UISkinStore::ReleasePictures() {
  if (IsPageDisplayed()) return;
  for (UISkinItem* cell : storeItemsList) cell->productImage->SetSprite(nullptr);
  if (previewImage) previewImage->SetSprite(nullptr);
  pictures.clear();
  auto* skins = SkinController::Instance();
  if (auto* db = skins ? dynamic_cast<PlanksSkinsDatabase*>(skins->handler.GetSkinsProvider(typeid(PlanksSkinsDatabase))) : nullptr)
    db->ForgetStorePictures();
}

float UISkinStore::UsePictureScale() {
  auto* rect = GetComponent<RectTransform>();
  Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
  const float scale = std::min(canvas ? canvas->ScaleFactor() : 1.0f, 1.0f);
  SetStorePictureScale(scale);
  return StorePictureScale();
}

void UISkinStore::PreparePicturesAhead() {
  auto* skins = SkinController::Instance();
  auto* db = skins ? dynamic_cast<PlanksSkinsDatabase*>(skins->handler.GetSkinsProvider(typeid(PlanksSkinsDatabase))) : nullptr;
  if (!db) return;
  // The scale is set before the work is requested, so that pictures made ahead have the size the
  // page will want. If the page does not exist yet, the current scale is used.
  if (UISkinStore* store = UIController::GetPage<UISkinStore>()) store->UsePictureScale();
  db->PrepareStorePicturesAhead();
}

void UISkinStore::OnDestroy() {
  if (storeItemPool) {
    // The pool manager gets the pool while it is still alive; resetting the pointer first would
    // leave it nothing to destroy.
    PoolManager::DestroyPool(storeItemPool.get());
    storeItemPool.reset();
  }
}

// Replaces all tabs with one for each active entry in the database. Inactive entries are left out
// of both the count and the layout, so they leave no gap.
void UISkinStore::InitTabs(std::function<void(const TabData*)> onTabClicked) {
  for (UISkinStoreTab* t : tabs) engine::Destroy(t->gameObject());
  tabs.clear();
  SkinStoreDatabase* db = SkinStoreController::Database();
  if (!db) return;
  int active = 0;
  for (const TabData& tab : db->tabs) active += tab.isActive;
  const float width = 320, gap = 24;
  // The x of the first tab's centre, chosen so the row is centred. Two tabs take 320 + 24 + 320 =
  // 664 units, so the first sits at -332 + 160 = -172 and the second at -172 + 344 = 172.
  float x = -(active * width + (active - 1) * gap) / 2 + width / 2;
  for (const TabData& tab : db->tabs) {
    if (!tab.isActive) continue;
    GameObject* g = ui::Centered(tabContainer, "Tab " + tab.uniqueId, {0.5f, 0.5f}, {width, 96}, {x, 0});
    x += width + gap;
    auto* t = g->AddComponent<UISkinStoreTab>();
    t->backImage = ui::AddImage(g, ui::Pill(), Color::White());
    t->button = g->AddComponent<Button>();
    t->button->SetTargetGraphic(t->backImage);
    // The selected tab is the one that cannot be pressed; it keeps its own colour.
    t->button->SetDisabledColor(Color::White());
    t->text = ui::AddLabel(ui::Fill(g, "Label"), "", 44, Color::White(), ui::kTitleFont, Text::Anchor::MiddleCenter);
    t->text->SetBestFit(24, 44);
    t->text->SetWrap(false);
    t->Init(&tab, onTabClicked);
    tabs.push_back(t);
  }
}

// InitStoreUI takes the open tab from the controller and not from this argument, so the controller
// must have switched to the tab before this is called.
void UISkinStore::SetSelectedTab(const TabData* tab) {
  for (UISkinStoreTab* t : tabs) t->SetSelectedStatus(t->Data() == tab);
  InitStoreUI(true);
}

// Returns a skin's picture, making all its versions on first use and keeping them in a cache keyed
// by the skin's address. With cell false it returns the large preview and ignores locked. A null
// skin, or one that is not a plank skin, gives null.
SpritePtr UISkinStore::ProductSprite(const ISkinData* skin, bool locked, bool cell) {
  if (!skin) return nullptr;
  Pictures& pic = pictures[skin];
  // A filled preview marks an entry as complete. A failed attempt leaves the entry empty, so the
  // next call tries again.
  if (!pic.preview) {
    auto* plank = dynamic_cast<const PlankSkinData*>(skin);
    if (!plank) return nullptr;
    SkinStorePictures made = StorePictures(plank->art);
    if (!made.preview) {
      // A style that does not exist: the preview of what the skin falls back to.
      PlanksSkinDataRef data = plank->PreviewArt();
      const float scale = StorePictureScale();
      // The size follows the picture scale, so at 0.5 the preview is drawn at half its width and
      // height; the lower bound of 1 keeps a tiny scale from asking for an empty picture. The same
      // picture then serves as the cell picture too.
      made.preview = data ? RenderSkinPreview(*data, std::max(1, static_cast<int>(kSkinPreviewWidth * scale)),
                                              std::max(1, static_cast<int>(kSkinPreviewHeight * scale)))
                          : nullptr;
      made.cell = made.preview;
      if (made.preview) made.lockedCell = LockedLook(*made.preview);
    }
    if (!made.preview) return nullptr;
    pic.preview = Sprite::Create(made.preview);
    pic.opened = Sprite::Create(made.cell);
    if (made.lockedCell) pic.locked = Sprite::Create(made.lockedCell);
  }
  if (!cell) return pic.preview;
  return locked ? pic.locked : pic.opened;
}

// Rebuilds the page from the controller's state: returns the old cells, updates the preview, then
// fills and places a cell for each product of the open tab. Without a controller it stops after
// the old cells are returned, leaving an empty grid.
void UISkinStore::InitStoreUI(bool resetScroll) {
  SkinStoreController* store = Controller();
  // A pooled cell keeps no picture: one the next tab does not show would hold it for nothing.
  for (UISkinItem* cell : storeItemsList) cell->productImage->SetSprite(nullptr);
  if (storeItemPool) storeItemPool->ReturnToPoolEverything(true);
  storeItemsList.clear();
  if (!store) return;
  const TabData* tab = store->SelectedTabData();
  selectedProduct = store->GetSelectedProductContainer();
  // The preview shows the skin in use even while a tab without it is open.
  const ISkinData* shown = selectedProduct ? selectedProduct->SkinData : nullptr;
  if (!shown)
    if (auto* skins = SkinController::Instance()) shown = skins->GetSelectedSkin<PlanksSkinsDatabase>();
  previewImage->SetSprite(ProductSprite(shown, false, false));
  if (auto* plank = dynamic_cast<const PlankSkinData*>(shown)) previewName->SetText(GameText(plank->name));
  if (tab) backgroundImage->SetColor(tab->backgroundColor);

  const auto& products = store->GetProducts(tab);
  for (SkinStoreProductContainer* c : products) {
    UISkinItem* cell = storeItemPool->GetPooledComponent();
    if (!cell) break;
    GameObject* g = cell->gameObject();
    // A reused cell may still carry a scale from its last use, such as an unfinished Bounce, so
    // scale and rotation are reset along with the parent.
    g->SetParent(cellsRect->gameObject(), false);
    g->transform().SetLocalScale({1, 1, 1});
    g->transform().SetLocalRotation({});
    int i = static_cast<int>(storeItemsList.size());
    auto* rt = g->GetComponent<RectTransform>();
    rt->SetAnchors({0, 1}, {0, 1});
    // Cells fill a column from top to bottom before the next one starts. With two rows, index 3
    // lands in column 3 / 2 = 1 and row 3 % 2 = 1. Half a cell is added because the position is
    // that of the centre, and y is negative because it is measured down from the top.
    rt->SetAnchoredPosition({GRID_PADDING + (i / GRID_ROWS) * (CELL_WIDTH + CELL_SPACING) + CELL_WIDTH / 2,
                             -(GRID_PADDING + (i % GRID_ROWS) * (CELL_HEIGHT + CELL_SPACING) + CELL_HEIGHT / 2)});
    storeItemsList.push_back(cell);
    // Removes the listener from the cell's last use; without this a reused cell would handle one
    // press several times.
    cell->button->onClick.Clear();
    Ref<UISkinItem> ref(cell);
    cell->button->onClick.Add([ref] {
      if (UISkinItem* it = ref.get()) it->OnButtonClicked();
    });
    cell->Init(this, c, selectedProduct && c->ProductData->uniqueId == selectedProduct->ProductData->uniqueId);
  }
  int n = static_cast<int>(products.size());
  // Rounds up for two rows: five products give 2 + 1 = 3 columns, six give 3 + 0 = 3. The
  // remainder term fits two rows only, as does kProductsHeight, so a change of GRID_ROWS has to
  // cover both.
  int columns = n / GRID_ROWS + n % 2;
  gridRect->SetSizeDelta({GRID_PADDING * 2 + CELL_WIDTH * columns + CELL_SPACING * std::max(0, columns - 1), 0});
  if (resetScroll) {
    // Stops leftover scroll speed first, or it could carry the grid away again from the start
    // position set next.
    productsScroll->StopMovement();
    gridRect->SetAnchoredPosition({0, 0});
  }
  SnapToPixels();
  UpdateCurrentPage(true);
  for (UISkinStoreTab* t : tabs) t->SetSelectedStatus(t->Data() == tab);
}

// Refreshes outlines, prices, colours and the scrollbar without rebuilding the cells. It uses the
// selectedProduct found by the last InitStoreUI, so after a change of selection or of the product
// list that method is needed instead.
void UISkinStore::UpdateCurrentPage(bool redraw) {
  SkinStoreController* store = Controller();
  if (!store) return;
  const TabData* tab = store->SelectedTabData();
  int n = static_cast<int>(store->GetProducts(tab).size());
  if (redraw)
    for (UISkinItem* cell : storeItemsList) {
      cell->SetSelectedStatus(selectedProduct && cell->Data() == selectedProduct);
      cell->UpdatePriceText();
    }
  if (tab) {
    storePanelBackground->SetColor(tab->panelColor);
    scrollFadeImage->SetColor(tab->panelColor.WithAlpha(0.55f));
  }
  // Up to four products are shown without scrolling; in that case the bar and the fade at the
  // right edge are hidden as well.
  bool scrolls = n > 4;
  productsScroll->SetEnabled(scrolls);
  scrollbarHorizontal->SetActive(scrolls);
  scrollFadeImage->gameObject()->SetActive(scrolls);
  // An odd count is rounded up to full columns first: five or six products give 3 steps, seven or
  // eight give 5. Small counts give 1 or less, which LateUpdate clamps before dividing.
  scrollbarSteps = n + (n % 2) - 3;
}

namespace {
// The offset, in rect's parent's units, that moves rect's pivot from position onto whole screen pixels.
Vec2 PixelSnap(const RectTransform& rect, Vec2 position) {
  // Subtracting the current anchored position makes the result independent of any earlier snap.
  // The pivot is taken to the screen and rounded, and the difference is brought back as a vector,
  // without translation: at a scale of 0.5, a pivot at 10.3 pixels moves by -0.3 pixels, which is
  // -0.6 units.
  Affine2D toScreen = rect.LocalToScreen();
  Vec2 at = toScreen.Apply(position - rect.AnchoredPosition());
  return toScreen.Inverse().ApplyVector(Vec2{std::round(at.x), std::round(at.y)} - at);
}
}  // namespace

void UISkinStore::SnapToPixels() {
  // Measured from an offset of 0 and not from the present one, so repeated calls do not add up and
  // the layer stays within about half a pixel of the grid. The position is written only if it
  // changed, since this runs every frame.
  Vec2 snapped = PixelSnap(*cellsRect, {0, 0});
  if (snapped != cellsRect->AnchoredPosition()) cellsRect->SetAnchoredPosition(snapped);
}

void UISkinStore::LateUpdate() {
  if (!IsPageDisplayed()) return;
  // Also after the window or the panel moved (the scroll reports its own moves).
  SnapToPixels();
  if (!scrollbarHorizontal->ActiveSelf()) return;
  // The handle follows the scroll position, in as many steps as the bar has, on whole pixels.
  float t = mathf::Clamp01(productsScroll->HorizontalNormalizedPosition());
  // With 3 steps the handle is 300 wide, and its centre runs from 150 at the start to 150 + 600 =
  // 750 at the end, so its edges just touch the ends of the bar.
  float track = 900, width = track / std::max(1, scrollbarSteps);
  scrollbarHandle->SetSizeDelta({width, 16});
  Vec2 position{width / 2 + t * (track - width), 0};
  scrollbarHandle->SetAnchoredPosition(position + PixelSnap(*scrollbarHandle, position));
}

// Starts a visit: settles the picture scale, rebuilds the content and slides the panel in. The
// scale must come before InitStoreUI, which makes the missing pictures at whatever scale is set.
void UISkinStore::PlayShowAnimation() {
  closing = false;
  // Pictures made for a smaller window would show blurred.
  if (UsePictureScale() > picturesScale * 1.02f) {
    for (UISkinItem* cell : storeItemsList) cell->productImage->SetSprite(nullptr);
    pictures.clear();
  }
  picturesScale = StorePictureScale();
  Ref<UISkinStore> self(this);
  FadeTween(previewCanvasGroup, 0, 1);
  InitStoreUI(true);
  float y0 = startedStorePanelRectPositionY;
  // Rises 100 units past the resting height and settles back, 0.6 seconds in all. The page is
  // reported as opened only after that, and not if it stopped being displayed in the meantime.
  SlidePanel(storeAnimatedPanelRect, PANEL_BOTTOM_OFFSET_Y, y0 + 100, y0, 0.4f, 0.2f, [self] {
    if (UISkinStore* p = self.get(); p && p->IsPageDisplayed()) UIController::OnPageOpened(p);
  });
  themeHeaderText->gameObject()->SetActive(true);
  ScaleTween(closeButton->gameObject(), 0, 1, Ease::Type::SineOut);
  coinsForAdsButton->gameObject()->SetActive(true);
  // The button may have been left disabled by an ad or a coin flight from an earlier visit.
  coinsForAdsButton->SetInteractable(true);
  SkinStoreController* store = Controller();
  coinsForAdsText->SetText(std::to_string(store ? store->CoinsForAdsAmount() : 0));
  if (Currency* cur = CurrencyController::GetCurrency(store ? store->CoinsForAdsCurrency() : CurrencyType::Coins))
    if (cur->icon) coinsForAdsCurrencyImage->SetSprite(cur->icon);
  currencyPanel->Activate();
  currencyPanelFade.Show(0.3f);
  AdsManager::HideBanner();
}

// Plays the opening backwards: the panel rises 100 units, then drops out of view. Closed runs at
// the end of the slide, so the page is not reported as closed while it is still moving.
void UISkinStore::PlayHideAnimation() {
  Ref<UISkinStore> self(this);
  ScaleTween(closeButton->gameObject(), 1, 0, Ease::Type::SineIn);
  themeHeaderText->gameObject()->SetActive(false);
  FadeTween(previewCanvasGroup, 1, 0);
  float y0 = startedStorePanelRectPositionY;
  SlidePanel(storeAnimatedPanelRect, y0, y0 + 100, PANEL_BOTTOM_OFFSET_Y, 0.2f, 0.4f, [self] {
    if (UISkinStore* p = self.get()) p->Closed();
  });
  currencyPanelFade.Hide(0.3f);
}

void UISkinStore::Closed() {
  // The skins drawn ahead for the store are not needed once it is closed; the one in use stays.
  auto* skins = SkinController::Instance();
  auto* db = skins ? skins->handler.GetSkinsProvider(typeid(PlanksSkinsDatabase)) : nullptr;
  auto* selected = db ? dynamic_cast<const PlankSkinData*>(skins->GetSelectedSkin(db)) : nullptr;
  // Without a selected skin the list of skins to keep is empty. The heap is asked to return free
  // memory after this call, so that what is released here can be part of it.
  ForgetPlankSkinsExcept(selected ? std::vector<std::string>{selected->art} : std::vector<std::string>{});
  engine::ReturnFreeHeapSoon();
  // Undoes what PlayShowAnimation switched on: the coin counter is disabled and the banner comes
  // back, so the two methods need to stay in step.
  currencyPanel->Disable();
  UIController::OnPageClosed(this);
  AdsManager::ShowBanner();
}

void UISkinStore::CloseButton() {
  // Further presses during the closing slide are ignored; PlayShowAnimation clears the flag for
  // the next visit.
  if (closing || !IsPageDisplayed()) return;
  closing = true;
  ui::ButtonFeedback();
  UIController::HidePage<UISkinStore>(std::move(onClosed));
  // A moved-from function is not guaranteed to be empty, so it is cleared explicitly to keep this
  // visit's callback from running after a later one.
  onClosed = nullptr;
}

// Returns true even if the page is already closing, so a second press on back is not passed on.
bool UISkinStore::OnBack() {
  CloseButton();
  return true;
}

void UISkinStore::GetCoinsForAdsButton() {
  SkinStoreController* store = Controller();
  if (!store || !IsPageDisplayed()) return;
  // Disabled until the video is given up or the coins have landed, so that one offer cannot be
  // started twice.
  coinsForAdsButton->SetInteractable(false);
  Ref<UISkinStore> self(this);
  AdsManager::ShowRewardBasedVideo(
      [self](bool watched) {
        UISkinStore* p = self.get();
        if (!p) return;
        if (!watched) {
          p->coinsForAdsButton->SetInteractable(true);
          return;
        }
        SkinStoreController* s = p->Controller();
        CurrencyType type = s ? s->CoinsForAdsCurrency() : CurrencyType::Coins;
        int amount = s ? s->CoinsForAdsAmount() : 0;
        // The coins are added when the flying icons arrive, not when the video ends. Type and
        // amount are captured by value, and the adding does not depend on the page, so the reward
        // is still paid if the page goes away during the flight.
        FloatingCloud::SpawnCurrency(CurrencyTypeName(type), p->coinsForAdsText->GetComponent<RectTransform>(),
                                     p->currencyPanel->RectTransform(), 20, [self, type, amount] {
                                       CurrencyController::Add(type, amount);
                                       if (UISkinStore* q = self.get()) {
                                         // The larger balance may make more skins affordable, so
                                         // prices and clickable cells are worked out again.
                                         q->UpdateCurrentPage(true);
                                         q->coinsForAdsButton->SetInteractable(true);
                                       }
                                     });
      },
      true);
}

// Does nothing if the page does not exist or is already shown; the callback passed in is then
// dropped without being called. Otherwise it is stored before the page is shown and runs through
// CloseButton when the visit ends.
void UISkinStore::Open(std::function<void()> onClosed) {
  UISkinStore* store = UIController::GetPage<UISkinStore>();
  if (!store || store->IsPageDisplayed()) return;
  store->onClosed = std::move(onClosed);
  // A player in the store may pick any skin: have them drawn by then.
  store->PrepareSkins();
  UIController::ShowPage<UISkinStore>();
}
