/*
 * Animates UI objects by scale and by canvas group alpha. Show, Hide, Push and FadeTo choose the
 * start and end values and pass them to their class's Run, which stops the previous tween and
 * starts the next, so one animation object never drives two at once. All tweens use unscaled time.
 * A missing target still runs the completion callback, so callers waiting on it are not left
 * hanging.
 */
#include "screens/controller/ui_animations.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas_group.h"

using namespace engine;

namespace {
// A two-leg scale tween on one case, so a kill stops both legs.
class ScaleLegs : public TweenCase {
 public:
  ScaleLegs(Ref<GameObject> target, float from, float peak, float to, float upTime, float downTime)
      : TweenCase(upTime + downTime), target_(std::move(target)), from_(from), peak_(peak), to_(to), split_(upTime) {}

 protected:
  // Turns the fraction t into elapsed time and picks the leg from it. With legs of 0.32 and 0.18,
  // t = 0.5 is 0.25 in, still on the way up at 0.25 / 0.32 = 0.78 of that leg.
  void Apply(float t) override {
    GameObject* g = target_.get();
    if (!g) return;
    float total = Duration();
    float at = t * total;
    float s;
    // The end lands on the final scale exactly, and a tween of no length goes straight there.
    if (total <= 0 || at >= total) {
      s = to_;
    } else if (at < split_) {
      s = from_ + (peak_ - from_) * Ease::Evaluate(Ease::Type::CubicOut, split_ > 0 ? at / split_ : 1);
    } else {
      float down = total - split_;
      s = peak_ + (to_ - peak_) * Ease::Evaluate(Ease::Type::CubicIn, down > 0 ? (at - split_) / down : 1);
    }
    g->transform().SetLocalScale({s, s, 1});
  }

 private:
  Ref<GameObject> target_;
  float from_, peak_, to_, split_;
};

void SetScale(GameObject* g, float s) {
  if (g) g->transform().SetLocalScale({s, s, 1});
}
}  // namespace

UIScaleAnimation::UIScaleAnimation(GameObject* target) : target_(target) {}

void UIScaleAnimation::Stop() {
  if (tween_) tween_->Kill();
  tween_.reset();
}

void UIScaleAnimation::Run(float from, float peak, float to, float upTime, float downTime, float delay,
                           engine::TweenCallback onCompleted) {
  Stop();
  GameObject* g = target_.get();
  // Set now, because a delayed tween would otherwise leave the object at its old scale until the
  // delay is over.
  SetScale(g, from);
  auto legs = Tween::MakeCase<ScaleLegs>(target_, from, peak, to, upTime, downTime);
  legs->SetDelay(delay)->SetUnscaledTime(true)->SetTarget(g);
  if (onCompleted) legs->OnComplete(std::move(onCompleted));
  Runtime::Current().tweens().Add(legs);
  tween_ = legs;
}

// Handles the cases that need no tween and returns true when the caller must stop. It takes done
// by reference, so on false the callback is still there for the caller to move into Run.
bool UIScaleAnimation::Settled(bool immediately, float scale, engine::TweenCallback& done) {
  if (!target_.get()) {
    Log::Error("Transform value cannot be null. Please ensure it is assigned in the Inspector or passed through the constructor.");
    if (done) done();
    return true;
  }
  if (!immediately) return false;
  // A running tween would overwrite the scale set next.
  Stop();
  SetScale(target_.get(), scale);
  if (done) done();
  return true;
}

void UIScaleAnimation::Show(float m, float duration, float delay, bool immediately, engine::TweenCallback done) {
  if (Settled(immediately, 1, done)) return;
  // The rise takes the larger share: a duration of 0.5 gives 0.32 up to m and 0.18 back to 1.
  Run(0, m, 1, 0.64f * duration, 0.36f * duration, delay, std::move(done));
}

void UIScaleAnimation::Hide(float m, float duration, float delay, bool immediately, engine::TweenCallback done) {
  if (Settled(immediately, 0, done)) return;
  // Starting from the current scale lets a Hide cut into an unfinished Show without a jump. The
  // shares are mirrored: a short swell to m, then the longer shrink to 0.
  float current = target_->transform().LocalScale().x;
  Run(current, m, 0, 0.36f * duration, 0.64f * duration, delay, std::move(done));
}

void UIScaleAnimation::Push(float scale, float upTime, float downTime, engine::TweenCallback done) {
  if (!target_.get()) {
    if (done) done();
    return;
  }
  // Ends at 1 whatever scale it started from, so repeated pushes do not add up.
  Run(target_->transform().LocalScale().x, scale, 1, upTime, downTime, 0, std::move(done));
}

UIFadeAnimation::UIFadeAnimation(CanvasGroup* group) : group_(group) {}

void UIFadeAnimation::Stop() {
  if (tween_) tween_->Kill();
  tween_.reset();
}

void UIFadeAnimation::Run(float from, float to, float duration, float delay, bool immediately,
                          engine::TweenCallback done) {
  Stop();
  CanvasGroup* g = group_.get();
  if (!g) {
    Log::Error("[UI Fade Animation]: canvas group is missing");
    if (done) done();
    return;
  }
  if (immediately) {
    g->SetAlpha(to);
    if (done) done();
    return;
  }
  // Applied before the delay, so a delayed Show is already transparent while it waits.
  g->SetAlpha(from);
  Ref<CanvasGroup> ref = group_;
  tween_ = Tween::Float(from, to, duration, [ref](float a) {
    if (CanvasGroup* c = ref.get()) c->SetAlpha(a);
  });
  tween_->SetDelay(delay)->SetUnscaledTime(true)->SetTarget(g->gameObject());
  if (done) tween_->OnComplete(std::move(done));
}

void UIFadeAnimation::Show(float duration, float delay, bool immediately, engine::TweenCallback done) {
  Run(0, 1, duration, delay, immediately, std::move(done));
}

void UIFadeAnimation::Hide(float duration, float delay, bool immediately, engine::TweenCallback done) {
  // The 1 only stands in for a missing group, which Run then reports without using it.
  Run(group_.get() ? group_->Alpha() : 1, 0, duration, delay, immediately, std::move(done));
}

void UIFadeAnimation::FadeTo(float alpha, float duration, engine::TweenCallback done) {
  Run(group_.get() ? group_->Alpha() : 0, alpha, duration, 0, false, std::move(done));
}
