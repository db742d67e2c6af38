#pragma once
// The two small animations every page uses: a push-scale in or out, and a fade of a canvas group.
// Starting one kills the one still running on the same element, so a page tapped through its
// animations always ends where the last call sends it.

#include <functional>

#include "engine/core/object.h"
#include "engine/time/tween.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"

class UIScaleAnimation {
 public:
  UIScaleAnimation() = default;
  explicit UIScaleAnimation(engine::GameObject* target);

  // From 0 up to scaleMultiplier (0.64 of the time, cubic out), then to 1 (cubic in), after delay.
  void Show(float scaleMultiplier = 1.05f, float duration = 0.5f, float delay = 0, bool immediately = false,
            engine::TweenCallback onCompleted = nullptr);
  // Up to scaleMultiplier (0.36 of the time, cubic out), then down to 0 (cubic in).
  void Hide(float scaleMultiplier = 1.05f, float duration = 0.5f, float delay = 0, bool immediately = false,
            engine::TweenCallback onCompleted = nullptr);
  // A push to scale and back (a reward label's bump), also killing a running one.
  void Push(float scale, float upTime, float downTime, engine::TweenCallback onCompleted = nullptr);
  void Stop();
  engine::GameObject* Target() const { return target_.get(); }

 private:
  void Run(float from, float peak, float to, float upTime, float downTime, float delay,
           engine::TweenCallback onCompleted);
  // A missing target or an immediate change: done at once (answers true).
  bool Settled(bool immediately, float scale, engine::TweenCallback& onCompleted);
  engine::Ref<engine::GameObject> target_;
  engine::TweenCaseRef tween_;
};

class UIFadeAnimation {
 public:
  UIFadeAnimation() = default;
  explicit UIFadeAnimation(engine::CanvasGroup* group);

  void Show(float duration = 0.3f, float delay = 0, bool immediately = false, engine::TweenCallback onCompleted = nullptr);
  void Hide(float duration = 0.3f, float delay = 0, bool immediately = false, engine::TweenCallback onCompleted = nullptr);
  // Fades from the current alpha to a given one.
  void FadeTo(float alpha, float duration, engine::TweenCallback onCompleted = nullptr);
  void Stop();
  engine::CanvasGroup* Group() const { return group_.get(); }

 private:
  void Run(float from, float to, float duration, float delay, bool immediately, engine::TweenCallback onCompleted);
  engine::Ref<engine::CanvasGroup> group_;
  engine::TweenCaseRef tween_;
};
