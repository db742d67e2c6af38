/*
 * Turns a pixel rectangle into anchors that are fractions of the screen: y 100 and height 1800 on
 * a 2000 pixel screen give 0.05 and 0.95.
 */
#include "engine/ui/safe_area.h"

namespace engine {

SafeAreaAnchors ComputeSafeAreaAnchors(Rect area, Vec2 screen, bool conformX, bool conformY, float bottomReserve) {
  SafeAreaAnchors out;
  if (screen.x <= 0 || screen.y <= 0) return out;
  if (!conformX) {
    area.x = 0;
    area.width = screen.x;
  }
  if (!conformY) {
    area.y = 0;
    area.height = screen.y;
  }
  // Taken after the height is settled, so it applies without conformY too.
  if (bottomReserve > 0) {
    area.y += bottomReserve;
    area.height -= bottomReserve;
  }
  out.min = {area.x / screen.x, area.y / screen.y};
  out.max = {(area.x + area.width) / screen.x, (area.y + area.height) / screen.y};
  out.valid = out.min.x >= 0 && out.min.y >= 0 && out.max.x >= 0 && out.max.y >= 0 && area.width >= 0 &&
              area.height >= 0;
  return out;
}

}  // namespace engine
