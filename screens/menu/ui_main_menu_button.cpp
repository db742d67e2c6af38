/*
 * Moves one button sideways between a saved on-screen x and an off-screen x, leaving y alone. Init
 * must run before the first Show or Hide, since it stores both places. A call that comes while a
 * slide is running is dropped, whichever way it points.
 */
#include "screens/menu/ui_main_menu_button.h"

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

using namespace engine;

void UIMainMenuButton::Init(float offScreenX) {
  if (!rect) return;
  savedRectPosX = rect->AnchoredPosition().x;
  rectXPosBehindOfTheScreen = offScreenX;
}

bool UIMainMenuButton::IsSliding() const { return showHideCase && showHideCase->IsActive(); }

void UIMainMenuButton::SetX(float x) {
  if (rect) rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
}

void UIMainMenuButton::Slide(float from, float to, const AnimationCurve& curve) {
  SetX(from);
  Ref<RectTransform> r(rect);
  showHideCase = Tween::Float(0, 1, showHideDuration, [r, curve, from, to](float t) {
    // The curve may go past 1: from 300 to -130, a value of 1.08 gives -164.4, a little beyond the
    // saved place before the button settles.
    if (RectTransform* rt = r.get()) rt->SetAnchoredPosition({from + (to - from) * curve.Evaluate(t), rt->AnchoredPosition().y});
  });
}

void UIMainMenuButton::Show(bool immediately) {
  if (IsSliding()) return;
  if (immediately) return SetX(savedRectPosX);
  Slide(rectXPosBehindOfTheScreen, savedRectPosX, showStoreAdButtonsCurve);
}

void UIMainMenuButton::Hide(bool immediately) {
  if (IsSliding()) return;
  if (immediately) return SetX(rectXPosBehindOfTheScreen);
  Slide(savedRectPosX, rectXPosBehindOfTheScreen, hideStoreAdButtonsCurve);
}
