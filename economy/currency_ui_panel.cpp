/*
 * Binds a text and an icon to one currency and keeps the number current through the currency's
 * change event. Init(type) only selects the currency; Init() then sets the icon, draws and
 * subscribes, so it has to follow. Pulse works apart from the balance.
 */
#include "economy/currency_ui_panel.h"

#include "economy/currency_controller.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

using namespace engine;

void CurrencyUIPanelSimple::Init() {
  if (isInitialized) return;
  currency = CurrencyController::GetCurrency(currencyType);
  if (icon && currency && currency->icon) icon->SetSprite(currency->icon);
  isInitialized = true;
  Redraw();
  if (updateOnChange) Activate();
}

void CurrencyUIPanelSimple::Init(CurrencyType type) {
  if (isInitialized) {
    isInitialized = false;
    // Must run before currency is replaced, because the subscription belongs to the old currency's
    // event.
    Disable();
  }
  currencyType = type;
  currency = CurrencyController::GetCurrency(type);
}

void CurrencyUIPanelSimple::Redraw() {
  if (!text) return;
  int amount = currency ? currency->Amount() : 0;
  text->SetText(useFormattedAmount ? CurrencyHelper::Format(amount) : std::to_string(amount));
}

void CurrencyUIPanelSimple::SetAmount(int amount, bool formatted) {
  if (text) text->SetText(formatted ? CurrencyHelper::Format(amount) : std::to_string(amount));
}

void CurrencyUIPanelSimple::Activate() {
  // A subscription of 0 means none, so repeated calls add no second handler.
  if (!updateOnChange || subscription || !currency) return;
  // The handler holds a Ref rather than a bare pointer and does nothing once the panel is gone.
  Ref<CurrencyUIPanelSimple> self(this);
  subscription = currency->OnCurrencyChanged.Add([self](Currency&, int) {
    if (CurrencyUIPanelSimple* p = self.get()) p->Redraw();
  });
  Redraw();
}

void CurrencyUIPanelSimple::Disable() {
  if (subscription && currency) currency->OnCurrencyChanged.Remove(subscription);
  subscription = 0;
}

RectTransform* CurrencyUIPanelSimple::RectTransform() const { return GetComponent<engine::RectTransform>(); }

void CurrencyUIPanelSimple::Pulse() {
  if (pulse && pulse->IsActive() && pulse->Elapsed() < 0.8f * pulse->Duration()) return;
  if (pulse) pulse->Kill();
  Ref<GameObject> g(gameObject());
  // Up to 1.2 over 0.15 s, back to 1 over 0.1 s.
  pulse = Tween::Float(0, 1, 0.25f, [g](float t) {
    GameObject* o = g.get();
    if (!o) return;
    float at = t * 0.25f;
    // Halfway up, at 0.075 s, the scale is 1.1; it peaks at 1.2 and passes 1.1 again at 0.2 s.
    float s = at < 0.15f ? 1 + 0.2f * (at / 0.15f) : 1.2f - 0.2f * ((at - 0.15f) / 0.1f);
    o->transform().SetLocalScale({s, s, 1});
  });
  pulse->SetUnscaledTime(true)->SetTarget(gameObject());
}
