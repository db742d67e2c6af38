/*
 * Opens and closes pop-ups by id, taking each from Hidden through Showing to Shown and back
 * through Hidding. The manager looks the id up in popupSettings and forwards to the pop-up, whose
 * Show and Hide set the state and start the tweens. The main tween's finish callback then calls
 * Finished, which settles the state and runs the closing hooks. A pop-up stays in activePopupList
 * until OnHided, so one still playing its hide animation counts as open.
 */
#include "framework/ui_views/ui_popup.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/format.h"
#include "framework/ui_animation/ui_animation.h"

namespace {
// The screen in canvas units (anchored positions are canvas units).
engine::Vec2 ScreenSize(engine::RectTransform* rt) {
  // The root canvas size keeps slide distances right when the canvas is scaled; raw screen pixels
  // serve when there is no canvas.
  if (engine::Canvas* c = rt->GetCanvas()) return c->RootCanvas()->Size();
  return {static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
}
}  // namespace

void UIPopup::Init() {
  gameObject()->SetActive(false);
  UICG()->SetAlpha(0);
  mState = PopupState::Hidden;
}

bool UIPopup::Show(const PopupParams& paramList, PopupClosed popupClosedCB) {
  if (mState != PopupState::Hidden) return false;
  mCloseCB = std::move(popupClosedCB);
  mState = PopupState::Showing;
  gameObject()->SetActive(true);
  // Moves the pop-up to the last place among its siblings, so it draws over them.
  gameObject()->SetSiblingIndex(gameObject()->Parent() ? gameObject()->Parent()->ChildCount() - 1 : 0);
  Animate(true);
  OnShowing(paramList);
  return true;
}

void UIPopup::Hide(bool cancelled, const PopupParams& paramList) {
  if (mState == PopupState::Hidden || mState == PopupState::Hidding) return;
  // A show cut short still has tweens on the object and the container; they are destroyed so they
  // don't pull against the hide tweens on the same properties.
  if (mState == PopupState::Showing) {
    UIAnimation::DestoryAllAnimation(gameObject());
    UIAnimation::DestoryAllAnimation(Container()->gameObject());
  }
  mState = PopupState::Hidding;
  if (mCloseCB) {
    // Moved out and cleared before the call so it fires once per Show. It runs as hiding starts,
    // not when the animation ends; the state is already Hidding, so a Hide from inside it returns
    // at once.
    PopupClosed cb = std::move(mCloseCB);
    mCloseCB = nullptr;
    cb(cancelled, paramList);
  }
  Animate(false);
  OnHiding();
}

void UIPopup::Animate(bool show) {
  engine::Vec2 screen = ScreenSize(RectT());
  engine::RectTransform* box = Container();
  auto fade = [&](AnimationStyle style) {
    UIAnimation* a = UIAnimation::Alpha(UICG(), show ? 0 : 1, show ? 1 : 0, Duration);
    a->mStyle = style;
    a->mStartOnFirstFrame = true;
    a->Play();
    return a;
  };
  // Prepares the moving or scaling tween without playing it, so the finish callback can be
  // attached first.
  auto custom = [&](UIAnimation* a) {
    a->mStartOnFirstFrame = true;
    if (AnimationCurve)
      a->SetCurve(*AnimationCurve);
    else
      a->mStyle = AnimationStyle::Linear;
    return a;
  };
  UIAnimation* main = nullptr;
  switch (Type) {
    case PopupType::Fade: main = fade(AnimationStyle::Linear); break;
    case PopupType::Zoom:
      fade(AnimationStyle::EaseOut);
      main = custom(UIAnimation::Scale(box, show ? engine::Vec2{0, 0} : engine::Vec2{1, 1},
                                       show ? engine::Vec2{1, 1} : engine::Vec2{0, 0}, Duration));
      break;
    case PopupType::Popup_Top:
      // Hiding has no fade here: the box slides out at full alpha, and Finished sets alpha to 0.
      // With a screen height of 1080, show moves y from 1080 to 0 and hide from 0 to 1080, so the
      // box must rest at 0 on the axis it slides along.
      if (show) fade(AnimationStyle::EaseOut);
      main = custom(UIAnimation::PositionY(box, show ? screen.y : 0, show ? 0 : screen.y, Duration));
      break;
    case PopupType::Popup_Bottom:
      fade(AnimationStyle::EaseOut);
      main = custom(UIAnimation::PositionY(box, show ? -screen.y : 0, show ? 0 : -screen.y, Duration));
      break;
    case PopupType::SwipeFromLeft:
      fade(AnimationStyle::EaseOut);
      main = custom(UIAnimation::PositionX(box, show ? -screen.x : 0, show ? 0 : -screen.x, Duration));
      break;
    case PopupType::SwipeFromRight:
      fade(AnimationStyle::EaseOut);
      main = custom(UIAnimation::PositionX(box, show ? screen.x : 0, show ? 0 : screen.x, Duration));
      break;
  }
  // The callback holds a Ref and checks it, so a pop-up that is gone by the time the tween ends is
  // skipped.
  engine::Ref<UIPopup> self(this);
  main->SetOnFinished([self, show](engine::GameObject*) {
    if (UIPopup* p = self.get()) p->Finished(show);
  });
  // The Fade type's tween was already played inside fade; the others start here.
  if (!main->IsPlaying()) main->Play();
}

void UIPopup::Finished(bool show) {
  if (show) {
    // A finish that no longer fits the state is dropped, such as a show tween ending after Hide
    // has begun.
    if (mState != PopupState::Showing) return;
    mState = PopupState::Shown;
    OnShowed();
    return;
  }
  if (mState != PopupState::Hidding) return;
  mState = PopupState::Hidden;
  UICG()->SetAlpha(0);
  OnHided();
  if (Type == PopupType::Fade) UIAnimation::StopAllAnimation(gameObject());
  gameObject()->SetActive(false);
}

void UIPopup::OnHided() {
  if (UIPopupManager::Exists()) UIPopupManager::Instance()->Remove(this);
}

void UIPopupManager::OnSingletonAwake() {
  for (auto& s : popupSettings)
    if (s.Popup) s.Popup->Init();
}

// The first entry with the id wins, so a later duplicate is never reached. An entry with no Popup
// yields null, just like an unknown id.
UIPopup* UIPopupManager::GetUIPopupById(const std::string& id) const {
  for (const auto& s : popupSettings)
    if (s.PopupId == id) return s.Popup;
  return nullptr;
}

// When the id has no pop-up, the error is logged and cb is dropped without being called.
void UIPopupManager::Show(const std::string& id, const PopupParams& paramList, PopupClosed cb) {
  UIPopup* popup = GetUIPopupById(id);
  if (!popup) {
    engine::Log::Error(
        engine::Format("<color=blue>##=========## {0}{1} ##=========##</color>", "Popup show error, can't find id:", id));
    return;
  }
  if (popup->Show(paramList, std::move(cb)) &&
      std::find(activePopupList.begin(), activePopupList.end(), popup) == activePopupList.end())
    activePopupList.push_back(popup);
}

bool UIPopupManager::CloseActivePopup(const std::string& id) {
  for (UIPopup* p : activePopupList)
    for (const auto& s : popupSettings)
      if (s.Popup == p && s.PopupId == id) {
        // Hide may run a close callback that opens another pop-up and changes the list, so the
        // loops must not go on after it.
        p->Hide(true);
        return true;
      }
  return false;
}

void UIPopupManager::CloseActivePopup() {
  if (!activePopupList.empty()) activePopupList.back()->Hide(true);
}

void UIPopupManager::CloseAllActivePopup() {
  // Iterates a copy because close callbacks can change activePopupList during the loop; the newest
  // pop-up is closed first.
  std::vector<UIPopup*> copy = activePopupList;
  for (auto it = copy.rbegin(); it != copy.rend(); ++it) (*it)->Hide(true);
}

void UIPopupManager::Remove(UIPopup* popup) {
  activePopupList.erase(std::remove(activePopupList.begin(), activePopupList.end(), popup), activePopupList.end());
}
