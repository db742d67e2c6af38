/*
 * Shows and hides a view, either at once or with a fade, swipe or slide tween. Transition makes
 * the view visible, starts the tween and runs the begin hooks; the tween's finish callback then
 * runs OnShowed, or OnHided followed by SetVisible(false).
 */
#include "framework/ui_views/ui_view.h"

#include "engine/core/game_object.h"

void UIView::SetVisible(bool visible) {
  visible_ = visible;
  // Tweens are stopped before alpha is set, so a running fade can't overwrite the hidden value.
  if (!visible) UIAnimation::StopAllAnimation(gameObject());
  engine::CanvasGroup* group = UICG();
  group->SetAlpha(visible ? 1 : 0);
  group->SetInteractable(visible);
  group->SetBlocksRaycasts(visible);
  if (IsObjectActiveEnable) gameObject()->SetActive(visible);
}

void UIView::Transition(const TransitionSetting& setting, bool back, bool immediate, bool show) {
  if (setting.mIsAnimate) {
    // A hiding view must stay visible too while its tween plays.
    SetVisible(true);
    float duration = immediate ? 0 : setting.mDuration;
    UIAnimation* a = nullptr;
    switch (setting.mAnimationType) {
      case TransitionType::Fade: a = UIAnimation::Alpha(UICG(), show ? 0 : 1, show ? 1 : 0, duration); break;
      case TransitionType::Swipe: {
        // At width 1000, going forward brings the new view from 1000 to 0 and sends the old one
        // from 0 to -1000; back mirrors both.
        float w = back ? -RectT()->Width() : RectT()->Width();
        a = UIAnimation::PositionX(RectT(), show ? w : 0, show ? 0 : -w, duration);
        break;
      }
      case TransitionType::Popup: {
        float h = back ? RectT()->Height() : -RectT()->Height();
        a = UIAnimation::PositionY(RectT(), show ? h : 0, show ? 0 : h, duration);
        break;
      }
    }
    a->mStartOnFirstFrame = true;
    a->mStyle = setting.mStyle;
    a->mAnimationCurve = setting.mAnimationCurve;
    // A custom style with no curve plays linearly.
    if (setting.mStyle == AnimationStyle::Custom && !setting.mAnimationCurve) a->mStyle = AnimationStyle::Linear;
    engine::Ref<UIView> self(this);
    a->SetOnFinished([self, show](engine::GameObject*) {
      UIView* v = self.get();
      if (!v) return;
      if (show) {
        v->OnShowed();
      } else {
        v->OnHided();
        v->SetVisible(false);
      }
    });
    a->Play();
    if (immediate && !show) SetVisible(false);
  } else {
    SetVisible(show);
  }
  if (setting.mOnTransition) setting.mOnTransition();
  if (show)
    OnShowBeging();
  else
    OnHideBeing();
}
