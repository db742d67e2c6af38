#pragma once
// Pieces several pages share: the coin counter pill, the lives badge, a page's root with its own
// canvas, the dimmed backdrop and a centred card.

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

class CurrencyUIPanelSimple;
namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace ui {

extern const engine::Color kInk;
extern const engine::Color kCream;
extern const engine::Color kGold;
extern const engine::Color kGreen;
extern const engine::Color kCoral;
extern const engine::Color kBlue;
extern const engine::Color kOrange;

// A page object under the controller: stretched, with its own canvas and touch receiver.
engine::GameObject* PageRoot(engine::GameObject* controller, const std::string& name);
// A full-screen dim layer (raycast target, so touches stop at the page) with its fade group.
engine::CanvasGroup* Backdrop(engine::GameObject* parent, float alpha);
// The coin counter: a dark pill with the coin icon and the balance.
CurrencyUIPanelSimple* CoinCounter(engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 position);
// A heart with the life count on it and the status text beside it; returns the badge object.
engine::GameObject* LivesBadge(engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 position,
                               engine::Text** countOut, engine::Text** statusOut);
// Sets a lives badge's texts from the lives system.
void RefreshLivesBadge(engine::Text* count, engine::Text* status);
// A title on a ribbon.
engine::Text* RibbonTitle(engine::GameObject* parent, const std::string& text, engine::Vec2 anchor,
                          engine::Vec2 size, engine::Vec2 position, engine::Color color);

}  // namespace ui
