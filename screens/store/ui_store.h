#pragma once
// The coin shop: a scrolling list of offers (free coins once an hour, coins for a video, lives for
// coins, infinite lives for a few videos) over the coin counter, closed back to where it was opened.

#include <memory>
#include <vector>

#include "economy/rewards.h"
#include "engine/render/sprite.h"
#include "engine/time/tween.h"
#include "screens/controller/ui_animations.h"
#include "screens/controller/ui_page.h"

class CurrencyUIPanelSimple;
namespace engine {
class Button;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

class UIStore : public UIPage {
 public:
  static constexpr float DEFAULT_STORE_HEIGHT_OFFSET = 300;

  void Build();
  void Init() override;
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;
  bool OnBack() override;
  void Update() override;

  // Opens the shop; onClosed runs once it has closed (the opener comes back).
  static void Open(std::function<void()> onClosed);
  // Starts the coin fly effect from a rectangle to this page's counter.
  void SpawnCurrencyCloud(engine::RectTransform* spawnRect, int amount, std::function<void()> callback);

  struct Offer {
    engine::GameObject* root = nullptr;
    engine::Button* button = nullptr;
    engine::Text* buttonText = nullptr;
    engine::Text* amountText = nullptr;
    std::unique_ptr<RewardsHolder> holder;
    UIScaleAnimation appear;
  };
  const std::vector<Offer>& Offers() const { return offers; }
  engine::Button* CloseButton() const { return closeButton; }
  engine::ScrollRect* Scroll() const { return scroll; }
  CurrencyUIPanelSimple* CoinsPanel() const { return coinsUI; }

 private:
  Offer& AddOffer(const char* titleId, engine::SpritePtr icon, std::unique_ptr<RewardsHolder> holder,
                  engine::Color buttonColor);
  void RefreshOffers();
  void Close();

  engine::GameObject* safeAreaTransform = nullptr;
  CurrencyUIPanelSimple* coinsUI = nullptr;
  engine::GameObject* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
  engine::Button* closeButton = nullptr;
  UIScaleAnimation closeScale;
  std::vector<Offer> offers;
  bool closing = false;
  std::function<void()> onClosed;
};
