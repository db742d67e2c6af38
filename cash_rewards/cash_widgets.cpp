/*
 * Builds small UI pieces that the cash pages place under a parent object, and runs the floating
 * message. The builder functions hand back the label or button, which the page then fills or wires
 * up. A message is built once with a fixed start position; each Spawn rewinds it there, moves it
 * upwards and hides it at the end. The balance text is formatted afresh on each call, so a page
 * has to set its label again after the balance changes.
 */
#include "cash_rewards/cash_widgets.h"

#include "cash_rewards/cash_art.h"
#include "economy/currency_controller.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/format.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "screens/ui/game_texts.h"
#include "screens/ui/ui_kit.h"

using namespace engine;

namespace cash_ui {

Text* MoneyPill(GameObject* parent) {
  GameObject* pill = ui::Centered(parent, "Money", {1, 1}, {400, 110}, {-235, -95});
  ui::AddImage(pill, ui::Pill(), Color(0, 0, 0, 0.45f))->SetRaycastTarget(false);
  ui::AddIcon(ui::Centered(pill, "Note", {0, 0.5f}, {130, 92}, {50, 0}), cash_art::Banknote());
  GameObject* money = ui::Fill(pill, "Amount");
  // The note is 130 wide and centred 50 from the pill's left edge, so it ends at 50 + 65 = 115,
  // where the amount's area starts.
  money->GetComponent<RectTransform>()->Stretch(115, 0, 24, 0);
  Text* label = ui::AddLabel(money, "$0", 58, Color::White(), ui::kTitleFont);
  label->SetBestFit(30, 58);
  label->SetWrap(false);
  return label;
}

void FloatingMessage::Build(GameObject* parent, Vec2 position) {
  GameObject* g = ui::Centered(parent, "Floating Message", {0.5f, 0.5f}, {900, 120}, position);
  ui::AddImage(g, ui::Pill(), Color(0.05f, 0.04f, 0.14f, 0.85f))->SetRaycastTarget(false);
  label = ui::AddLabel(ui::Fill(g, "Text"), "", 46, Color::White(), ui::kBodyFont);
  label->SetBestFit(26, 46);
  label->SetWrap(false);
  label->SetRichText(false);
  root = Ref<GameObject>(g);
  start = position;
  g->SetActive(false);
}

void FloatingMessage::Prepare() {
  if (tween) tween->Kill();
  if (GameObject* g = root.get()) {
    g->SetActive(false);
    g->GetComponent<RectTransform>()->SetAnchoredPosition(start);
  }
}

void FloatingMessage::Spawn(const std::string& text) {
  GameObject* g = root.get();
  if (!g) return;
  // The old tween is killed before the position is rewound, or two tweens would move the message
  // at once and the first to end would hide the second's text.
  if (tween) tween->Kill();
  g->SetActive(true);
  label->SetText(text);
  RectTransform* rect = g->GetComponent<RectTransform>();
  rect->SetAnchoredPosition(start);
  Vec2 from = start;
  tween = Tween::Float(0, RISE, DELAY, [rect = Ref<RectTransform>(rect), from](float y) {
    if (RectTransform* r = rect.get()) r->SetAnchoredPosition({from.x, from.y + y});
  });
  tween->SetEasing(Ease::Type::QuartOut);
  tween->OnComplete([g = root] {
    if (GameObject* o = g.get()) o->SetActive(false);
  });
}

bool FloatingMessage::IsShown() const { return root && root->ActiveSelf(); }

// Needs Build first, since label is null until then.
const std::string& FloatingMessage::Text() const { return label->text(); }

Button* TextButton(GameObject* parent, const std::string& name, const std::string& text, Vec2 position) {
  GameObject* g = ui::Centered(parent, name, {0.5f, 0.5f}, {420, 110}, position);
  ui::AddImage(g, nullptr, Color(1, 1, 1, 0));
  auto* button = g->AddComponent<Button>();
  GameObject* label = ui::Fill(g, "Label");
  Text* t = ui::AddLabel(label, text, 52, Color(1, 1, 1, 0.85f), ui::kTitleFont);
  t->SetBestFit(30, 52);
  t->SetWrap(false);
  return button;
}

Button* VideoButton(GameObject* parent, const std::string& name, const std::string& text, Vec2 position,
                    Color face) {
  GameObject* g = ui::Centered(parent, name, {0.5f, 0.5f}, {560, 160}, position);
  Button* b = ui::AddButton(g, text, face, 66);
  // The icon covers 50 to 150 from the left edge (100 wide, centred at 100), so the label starts
  // at 172 to stay clear of it.
  ui::ButtonLabel(b)->gameObject()->GetComponent<RectTransform>()->Stretch(172, 14, 32, 0);
  ui::AddIcon(ui::Centered(g, "Video", {0, 0.5f}, {100, 76}, {100, 8}), ui::VideoIcon());
  return b;
}
std::string MoneyText() { return Format(GameText("money_label"), CurrencyController::GetMoneyAmount()); }

}  // namespace cash_ui
