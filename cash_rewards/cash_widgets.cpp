#include "cash_rewards/cash_widgets.h"

#include "cash_rewards/cash_art.h"
#include "economy/currency_controller.h"
#include "engine/core/game_object.h"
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
  money->GetComponent<RectTransform>()->Stretch(115, 0, 24, 0);
  Text* label = ui::AddLabel(money, "$0", 58, Color::White(), ui::kTitleFont);
  label->SetBestFit(30, 58);
  label->SetWrap(false);
  return label;
}

std::string MoneyText() { return Format(GameText("money_label"), CurrencyController::GetMoneyAmount()); }

}  // namespace cash_ui
