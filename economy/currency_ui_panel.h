#pragma once
// The coin counter on a screen: the currency's icon and its balance, redrawn on every change while
// the screen is shown, and pulsed when a flying coin lands on it.

#include "economy/currency.h"
#include "engine/core/component.h"
#include "engine/time/tween.h"

namespace engine {
class Image;
class RectTransform;
class Text;
class Button;
}  // namespace engine

class CurrencyUIPanelSimple : public engine::Component {
 public:
  CurrencyType currencyType = CurrencyType::Coins;
  bool updateOnChange = true;
  bool useFormattedAmount = true;
  engine::Text* text = nullptr;
  engine::Image* icon = nullptr;
  engine::Button* addButton = nullptr;

  void Init();
  void Init(CurrencyType type);
  void Redraw();
  // Shows a given number instead of the balance (while coins are still flying in).
  void SetAmount(int amount, bool formatted);
  // Subscribes to (unsubscribes from) the balance's changes.
  void Activate();
  void Disable();
  // The landing pulse of a flying element; a pulse less than 80 % done runs on.
  void Pulse();
  engine::RectTransform* RectTransform() const;
  bool IsInitialized() const { return isInitialized; }

  void OnDestroy() override { Disable(); }

 private:
  Currency* currency = nullptr;
  bool isInitialized = false;
  int subscription = 0;
  engine::TweenCaseRef pulse;
};
