#pragma once
// Keeps registered full-screen rectangles inside the screen's safe area (notches, bars), refitting
// them whenever the safe area, the screen size or the orientation changes.

#include <vector>

#include "engine/core/object.h"
#include "engine/render/rect.h"

namespace engine {
class RectTransform;
}

class NotchSaveArea {
 public:
  bool conformX = true;
  bool conformY = true;
  // Pixels kept free at the bottom for the banner (0 while the ad layer shows none in play).
  float bannerReserve = 0;

  void Init();
  void RegisterRectTransform(engine::RectTransform* rect);
  // Refits when something changed (or always when forced).
  void Refresh(bool force = false);
  size_t RegisteredCount() const { return registeredTransforms.size(); }

 private:
  std::vector<engine::Ref<engine::RectTransform>> registeredTransforms;
  engine::Rect lastSafeArea;
  engine::Vec2 lastScreenSize;
  bool lastPortrait = true;
  float lastReserve = 0;
  bool applied = false;
};
