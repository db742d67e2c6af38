/*
 * Moves values over time and runs callbacks after a delay or a number of frames. The tween
 * functions build a case from the pool and hand it to the current runtime's runner, which keeps
 * one list per update method. Tick steps the cases of one list: a case first uses up its delay,
 * then passes eased progress to its setter, and on finishing applies its end value and runs its
 * completion callback. Cases added during a pass wait in pending_, and finished or killed ones are
 * removed after it, so the list being walked keeps its shape.
 */
#include "engine/time/tween.h"

#include <limits>

#include <algorithm>
#include <memory_resource>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

TweenCase* TweenCase::SetEasing(Ease::Type type) {
  ease_ = type;
  // Eased() prefers a custom function, so one left here would override the type just set.
  customEase_ = nullptr;
  return this;
}
TweenCase* TweenCase::SetCustomEasing(Ease::Function fn) {
  customEase_ = std::move(fn);
  return this;
}
TweenCase* TweenCase::SetCustomEasing(int id) {
  // An id without a registered function leaves the current easing as it was.
  if (const auto* fn = Ease::Custom(id)) customEase_ = *fn;
  return this;
}
TweenCase* TweenCase::SetDelay(float seconds) {
  delay_ = seconds;
  return this;
}
TweenCase* TweenCase::SetUnscaledTime(bool unscaled) {
  unscaled_ = unscaled;
  return this;
}
TweenCase* TweenCase::SetUpdateMethod(UpdateMethod method) {
  method_ = method;
  return this;
}
TweenCase* TweenCase::OnComplete(TweenCallback cb) {
  onComplete_ = std::move(cb);
  return this;
}
TweenCase* TweenCase::SetTarget(const GameObject* target) {
  target_ = Ref<const Object>(target);
  // Remembers that a target was given: an empty target_ alone could mean no target or a destroyed
  // one, and only the second kills the case.
  hasTarget_ = target != nullptr;
  return this;
}

// Only marks the case; Step() then refuses to move it, and the Tick of its list removes it.
void TweenCase::Kill() { killed_ = true; }

void TweenCase::Complete() {
  if (!IsActive()) return;
  if (hasTarget_ && !target_) {
    killed_ = true;
    return;
  }
  elapsed_ = duration_;
  Apply(Eased(1));
  // Set before the callback runs, so a Complete() made from inside the callback returns at the
  // IsActive() check instead of finishing the case twice.
  completed_ = true;
  if (onComplete_) {
    auto cb = std::move(onComplete_);
    cb();
  }
}

float TweenCase::Eased(float t) const {
  if (customEase_) return customEase_(t);
  return Ease::Evaluate(ease_, t);
}

bool TweenCase::Step(float scaledDt, float unscaledDt, int frame) {
  if (!IsActive()) return false;
  // Checked before anything is applied, because a setter may hold a raw pointer into the target's
  // object.
  if (hasTarget_ && !target_) {
    killed_ = true;
    return false;
  }
  float dt = unscaled_ ? unscaledDt : scaledDt;
  if (delayElapsed_ < delay_) {
    delayElapsed_ += dt;
    if (delayElapsed_ < delay_) return true;
    // The part of the frame past the delay counts as progress. With a delay of 0.5, 0.48 already
    // waited and a dt of 0.05, the case starts with 0.03 elapsed.
    dt = delayElapsed_ - delay_;
  }
  elapsed_ += dt;
  if (Finished(frame)) {
    Complete();
    return false;
  }
  // A zero duration can get here when Finished() is overridden, as in NextFrameCase; progress is
  // then 1 rather than a division by zero.
  Apply(Eased(duration_ > 0 ? std::min(elapsed_ / duration_, 1.0f) : 1.0f));
  return IsActive();
}

TweenRunner::TweenRunner(int updateCapacity, int fixedCapacity, int lateCapacity) {
  SetCapacities(updateCapacity, fixedCapacity, lateCapacity);
  pending_.reserve(32);
}

void TweenRunner::SetCapacities(int updateCapacity, int fixedCapacity, int lateCapacity) {
  // A negative capacity would turn into a huge unsigned size, so it counts as zero. Calling this
  // again with smaller numbers does not shrink the lists.
  lists_[0].reserve(std::max(updateCapacity, 0));
  lists_[1].reserve(std::max(fixedCapacity, 0));
  lists_[2].reserve(std::max(lateCapacity, 0));
}

void TweenRunner::Add(TweenCaseRef c) {
  if (!c) return;
  // Cases created while a list runs join it after the pass, so they first move on the next tick.
  if (ticking_)
    pending_.push_back(std::move(c));
  else
    List(c->Method()).push_back(std::move(c));
}

void TweenRunner::KillAll() {
  // Cases are marked but stay in the lists until a later Tick clears them, so a callback may call
  // this during a pass. ActiveCount() still includes them until then.
  for (auto& l : lists_)
    for (auto& c : l) c->Kill();
  for (auto& c : pending_) c->Kill();
}

void TweenRunner::Tick(UpdateMethod method, float scaledDt, float unscaledDt, int frame) {
  auto& list = List(method);
  // While this is set, Add() sends new cases to pending_. A callback that starts a tween would
  // otherwise grow the list under the running loop.
  ticking_ = true;
  for (size_t i = 0; i < list.size(); ++i) {
    // A case whose method was changed after creation moves to its own list below.
    if (list[i]->Method() != method) {
      // The copy keeps the case alive when the erase below takes it out of this list.
      pending_.push_back(list[i]);
      continue;
    }
    list[i]->Step(scaledDt, unscaledDt, frame);
  }
  ticking_ = false;
  std::erase_if(list, [&](const TweenCaseRef& c) { return !c->IsActive() || c->Method() != method; });
  if (!pending_.empty()) {
    for (auto& c : pending_)
      if (c->IsActive()) List(c->Method()).push_back(c);
    pending_.clear();
  }
}

double TweenRunner::SecondsUntilChange(float timeScale) const {
  double soonest = std::numeric_limits<double>::infinity();
  auto consider = [&](const TweenCaseRef& c) {
    if (!c || !c->IsActive()) return;
    // A case that is not quiet counts only its remaining delay, so one already moving gives 0. A
    // quiet one adds its remaining duration: no delay, 3 seconds long with 1 elapsed, at time
    // scale 0.5, gives (3 - 1) / 0.5 = 4 real seconds.
    double left = std::max(0.0f, c->delay_ - c->delayElapsed_);
    if (c->Quiet()) left += std::max(0.0f, c->duration_ - c->elapsed_);
    if (!c->unscaled_) left = timeScale > 0 ? left / timeScale : std::numeric_limits<double>::infinity();
    soonest = std::min(soonest, left);
  };
  for (const auto& list : lists_)
    for (const TweenCaseRef& c : list) consider(c);
  for (const TweenCaseRef& c : pending_) consider(c);
  return soonest;
}

namespace {

// Without a setter this is a plain timer: nothing shows until it completes, which is what Quiet()
// reports.
class ValueCase : public TweenCase {
 public:
  ValueCase(float duration, TweenSetter<float> apply) : TweenCase(duration), apply_(std::move(apply)) {}

 protected:
  void Apply(float eased) override {
    if (apply_) apply_(eased);
  }
  bool Quiet() const override { return !apply_; }

 private:
  TweenSetter<float> apply_;
};

// A value moved from one end to the other; the setter is kept as given, so a small one (a transform
// pointer) lives inside the case instead of in a heap block of its own.
template <class T>
class LerpCase : public TweenCase {
 public:
  LerpCase(float duration, T from, T to, TweenSetter<T> setter)
      : TweenCase(duration), from_(from), to_(to), setter_(std::move(setter)) {}

 protected:
  void Apply(float eased) override {
    if (!setter_) return;
    // The other types go past their ends when the ease overshoots: from 0 to 10 with eased at 1.1,
    // the setter gets 11.
    if constexpr (std::is_same_v<T, Color>)
      setter_(Color::Lerp(from_, to_, eased));
    else
      setter_(from_ + (to_ - from_) * eased);
  }

 private:
  T from_, to_;
  TweenSetter<T> setter_;
};

template <class C, class... Args>
std::shared_ptr<C> MakeCase(Args&&... args) {
  return Tween::MakeCase<C>(std::forward<Args>(args)...);
}

// Counts frames instead of time: its duration is 0, and the Finished() override alone decides when
// it completes.
class NextFrameCase : public TweenCase {
 public:
  NextFrameCase(int targetFrame) : TweenCase(0), targetFrame_(targetFrame) {}

 protected:
  bool Finished(int frame) const override { return frame >= targetFrame_; }

 private:
  int targetFrame_;
};

// The runner shares ownership, so the caller may drop the result. Nothing steps the case before
// the next Tick, so setters chained on the returned case still take effect in time.
TweenCaseRef AddCase(TweenCaseRef c) {
  Runtime::Current().tweens().Add(c);
  return c;
}

}  // namespace

// Tween cases come from a pool: a move starts several, and after the first moves their blocks are
// reused instead of allocated.
std::pmr::memory_resource& Tween::CasePool() {
  static auto* pool = new std::pmr::unsynchronized_pool_resource();
  return *pool;
}

TweenCaseRef Tween::Float(float from, float to, float duration, TweenSetter<float> setter) {
  return AddCase(MakeCase<LerpCase<float>>(duration, from, to, std::move(setter)));
}

TweenCaseRef Tween::Vector2(Vec2 from, Vec2 to, float duration, TweenSetter<Vec2> setter) {
  return AddCase(MakeCase<LerpCase<Vec2>>(duration, from, to, std::move(setter)));
}

TweenCaseRef Tween::Vector3(Vec3 from, Vec3 to, float duration, TweenSetter<Vec3> setter) {
  return AddCase(MakeCase<LerpCase<Vec3>>(duration, from, to, std::move(setter)));
}

TweenCaseRef Tween::ColorTo(Color from, Color to, float duration, TweenSetter<Color> setter) {
  return AddCase(MakeCase<LerpCase<Color>>(duration, from, to, std::move(setter)));
}

void Tween::ReserveCases(int count) {
  // Blocks given back stay in the pool: taking them all at once grows it to count of each.
  std::vector<TweenCaseRef> taken;
  // Each round takes one case of both types, so a count of 5 holds 10 alive together. They never
  // join the runner and are released when the vector goes out of scope.
  taken.reserve(static_cast<size_t>(std::max(count, 0)) * 2);
  for (int i = 0; i < count; ++i) {
    taken.push_back(MakeCase<ValueCase>(0.0f, nullptr));
    taken.push_back(MakeCase<NextFrameCase>(0));
  }
}

TweenCaseRef Tween::DelayedCall(float delay, TweenCallback cb, bool unscaledTime) {
  // The delay is passed as the duration of a case with no setter, so the callback runs when that
  // duration has elapsed.
  auto c = MakeCase<ValueCase>(delay, nullptr);
  c->OnComplete(std::move(cb))->SetUnscaledTime(unscaledTime);
  return AddCase(c);
}

TweenCaseRef Tween::NextFrame(TweenCallback cb, int frames, bool unscaledTime) {
  // At least one frame ahead: at frame 100, frames of 0 or 1 both give 101, and the case completes
  // on the first Tick given frame 101 or later.
  auto c = MakeCase<NextFrameCase>(Runtime::Current().clock().FrameCount() + std::max(frames, 1));
  c->OnComplete(std::move(cb))->SetUnscaledTime(unscaledTime);
  return AddCase(c);
}

TweenCaseRef Tween::LocalMove(Transform& t, Vec3 to, float duration) {
  // The start is read now, not when a delay ends. If the object is moved while the tween waits, it
  // jumps back to this point when the tween begins.
  Vec3 from = t.LocalPosition();
  Transform* tr = &t;
  auto c = Tween::Vector3(from, to, duration, [tr](Vec3 v) { tr->SetLocalPosition(v); });
  c->SetTarget(t.gameObject());
  return c;
}

TweenCaseRef Tween::Move(Transform& t, Vec3 to, float duration) {
  Vec3 from = t.Position();
  Transform* tr = &t;
  auto c = Tween::Vector3(from, to, duration, [tr](Vec3 v) { tr->SetPosition(v); });
  c->SetTarget(t.gameObject());
  return c;
}

TweenCaseRef Tween::LocalScale(Transform& t, Vec3 to, float duration) {
  Vec3 from = t.LocalScale();
  Transform* tr = &t;
  auto c = Tween::Vector3(from, to, duration, [tr](Vec3 v) { tr->SetLocalScale(v); });
  c->SetTarget(t.gameObject());
  return c;
}

TweenCaseRef Tween::LocalRotateZ(Transform& t, float toDegrees, float duration) {
  // Degrees are interpolated as plain numbers, not along the shorter arc: a start of 170 and a
  // goal of -170 sweep 340 degrees through 0.
  float from = t.LocalRotation().ZDegrees();
  Transform* tr = &t;
  auto c = Tween::Float(from, toDegrees, duration, [tr](float v) { tr->SetLocalRotation(Quat::AngleZ(v)); });
  c->SetTarget(t.gameObject());
  return c;
}

RoutineHandle Tween::InvokeCoroutine(Routine routine) {
  return Runtime::Current().routines().Start(std::move(routine), nullptr);
}

void Tween::StopCoroutine(RoutineHandle& handle) { Runtime::Current().routines().Stop(handle); }

void Tween::KillAll() { Runtime::Current().tweens().KillAll(); }

}  // namespace engine
