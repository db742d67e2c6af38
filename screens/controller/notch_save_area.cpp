/*
 * Fits the registered rectangles to the safe area less the banner's strip. Each refresh compares
 * the screen's current values with those of the last one and stops early if nothing moved, which
 * keeps repeated calls cheap.
 */
#include "screens/controller/notch_save_area.h"

#include <algorithm>

#include "ads/ads_manager.h"
#include "engine/platform/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"

using namespace engine;

void NotchSaveArea::Init() { Refresh(true); }

void NotchSaveArea::RegisterRectTransform(RectTransform* rect) {
  if (!rect) return;
  registeredTransforms.emplace_back(rect);
  // Forced, because a new rectangle needs fitting even when the screen has not changed.
  Refresh(true);
}

void NotchSaveArea::Refresh(bool force) {
  Rect safe = Screen::SafeArea();
  Vec2 size{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
  bool portrait = size.y >= size.x;
  // The ad layer keeps the banner's strip free while it may put a banner up.
  bannerReserve = AdsManager::BannerStripHeight(size.y);
  if (!force && applied && safe == lastSafeArea && size == lastScreenSize && portrait == lastPortrait &&
      bannerReserve == lastReserve)
    return;
  lastReserve = bannerReserve;
  lastSafeArea = safe;
  lastScreenSize = size;
  lastPortrait = portrait;
  applied = true;
  // Destroyed rectangles go first, as the loop below dereferences every entry unchecked.
  std::erase_if(registeredTransforms, [](const Ref<RectTransform>& r) { return !r.get(); });
  SafeAreaAnchors a = ComputeSafeAreaAnchors(safe, size, conformX, conformY, bannerReserve);
  if (!a.valid) return;
  for (auto& r : registeredTransforms) {
    r->SetAnchors(a.min, a.max);
    // Zero offsets put the edges exactly on the anchors.
    r->SetOffsetMin({0, 0});
    r->SetOffsetMax({0, 0});
  }
}
