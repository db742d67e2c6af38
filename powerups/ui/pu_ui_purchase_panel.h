#pragma once
// The pop-up that sells more of a power-up: its icon, description, the amount a purchase gives, and
// either a coin button with the price or a video button, over the coin balance.

#include "engine/core/component.h"
#include "screens/controller/ui_animations.h"
#include "screens/controller/ui_page.h"

class CurrencyUIPanelSimple;
struct PUSettings;
namespace engine {
class Button;
class Canvas;
class GameObject;
class GraphicRaycaster;
class Image;
class Text;
}  // namespace engine

class PUUIPurchasePanel : public engine::Component, public IPopupWindow {
 public:
  engine::GameObject* powerUpPurchasePanel = nullptr;
  engine::GameObject* safeAreaTransform = nullptr;
  engine::Image* powerUpPurchasePreview = nullptr;
  engine::Image* powerUpPurchasePreviewBackground = nullptr;
  engine::Text* powerUpPurchaseAmountText = nullptr;
  engine::Text* powerUpPurchaseDescriptionText = nullptr;
  engine::Text* powerUpPurchasePriceText = nullptr;
  engine::Image* powerUpPurchaseIcon = nullptr;
  engine::Button* smallCloseButton = nullptr;
  engine::Button* bigCloseButton = nullptr;
  engine::Button* purchaseButton = nullptr;
  engine::Button* purchaseRVButton = nullptr;
  CurrencyUIPanelSimple* currencyPanel = nullptr;
  PUSettings* settings = nullptr;

  static PUUIPurchasePanel* Create(engine::GameObject* parent);

  void Init();
  void Show(PUSettings* powerUp);
  void ClosePurchasePUPanel();
  bool IsOpened() const override;
  void OnBack() override { ClosePurchasePUPanel(); }

 private:
  void PurchaseButton();
  void PurchaseRVButton();
  engine::Canvas* canvas = nullptr;
  engine::GraphicRaycaster* raycaster = nullptr;
  engine::GameObject* card = nullptr;
  UIScaleAnimation cardScale;
  UIFadeAnimation backdrop;
  bool waitingForAd = false;
  // Bumped by every show, so that a video answer meant for an earlier showing does nothing.
  int showing = 0;
};
