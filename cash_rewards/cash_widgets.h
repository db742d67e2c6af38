#pragma once
// Pieces the cash pages share: the money balance pill and the formatted balance.

#include <string>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace cash_ui {
// The dark pill at the top right with the banknote and the balance; returns its label.
engine::Text* MoneyPill(engine::GameObject* parent);
// "${0}" with the balance rounded to cents, in the number's shortest form ("$12.5", "$12").
std::string MoneyText();
}  // namespace cash_ui
