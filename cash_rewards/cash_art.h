#pragma once
// The cash pages' own art, drawn once per run: the banknote, gift boxes with their opening frames,
// the lucky wheel and its pointer, the glow behind rewards, the award-type badges and the payout
// platforms' badges.

#include <vector>

#include "engine/render/sprite.h"

namespace cash_art {

constexpr int WHEEL_SEGMENTS = 6;
constexpr int BOX_FRAMES = 6;

engine::SpritePtr Banknote();  // green note with a dollar mark
engine::SpritePtr GiftBox();   // closed red box with a gold ribbon
// The box opening: the lid rising and light pouring out, frame 0 closed.
const std::vector<engine::SpritePtr>& BoxFrames();
// Six segments; segment s (1..6) sits 60*s degrees clockwise from the top, so a pointer turned to
// -60*s degrees points at it. The gains are written on by the page.
engine::SpritePtr Wheel();
engine::SpritePtr WheelPointer();  // needle pointing up from the centre
engine::SpritePtr Glow();          // soft rays behind a reward
// One badge per award type (0 MINI, 1 MAJOR, 2 GRAND).
engine::SpritePtr AwardBadge(int type);
// One badge per payout platform, in the platforms' order.
engine::SpritePtr PlatformBadge(int type);
// The spinner of the account check, one frame per twelfth of a turn.
const std::vector<engine::SpritePtr>& LoadingFrames();

}  // namespace cash_art
