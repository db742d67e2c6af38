#pragma once
// Full-screen views of the framework's own screen system, switched by id with a back stack (UIManager),
// each with its show and hide transitions.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/curve.h"
#include "framework/ui_animation/ui_animation.h"
#include "framework/ui_views/ui_element.h"

enum class TransitionType { Fade = 0, Swipe = 1, Popup = 2 };

struct TransitionSetting {
  bool mIsAnimate = false;
  TransitionType mAnimationType = TransitionType::Swipe;
  float mDuration = 0.5f;
  AnimationStyle mStyle = AnimationStyle::EaseOut;
  std::optional<engine::AnimationCurve> mAnimationCurve;
  // Raised on every transition (bound by authored controls).
  std::function<void()> mOnTransition;
};

class UIView : public UIElement {
 public:
  std::string id;
  TransitionSetting ShowTransition;
  TransitionSetting HideTransition;
  // Hiding also deactivates the object, showing activates it.
  bool IsObjectActiveEnable = false;

  const std::string& TransitionId() const { return id; }

  virtual void Init() {}
  virtual void ShowView(bool back, bool immediate) { Transition(ShowTransition, back, immediate, true); }
  virtual void HideView(bool back, bool immediate) { Transition(HideTransition, back, immediate, false); }
  virtual void OnShowBeging() {}
  virtual void OnShowed() {}
  virtual void OnHided() {}
  virtual void OnHideBeing() {}

  bool IsVisible() const { return visible_; }

 protected:
  void Transition(const TransitionSetting& setting, bool back, bool immediate, bool show);
  void SetVisible(bool visible);

 private:
  bool visible_ = true;
};
