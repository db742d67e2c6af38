#pragma once
// The tween kit: value tweens with easing, delayed and next-frame calls, and the per-frame lists
// (update, physics step, late frame) that run them.

#include <functional>
#include <memory>
#include <memory_resource>
#include <vector>

#include "engine/core/inline_function.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/time/ease.h"
#include "engine/time/routine.h"

namespace engine {

class Transform;
class GameObject;

enum class UpdateMethod { Update = 0, FixedUpdate = 1, LateUpdate = 2 };

// Callbacks of tweens live inside the pooled case: starting a tween during play allocates nothing.
using TweenCallback = InlineFunction<void()>;
template <class T>
using TweenSetter = InlineFunction<void(T)>;

class TweenCase {
 public:
  virtual ~TweenCase() = default;

  TweenCase* SetEasing(Ease::Type type);
  TweenCase* SetCustomEasing(Ease::Function fn);
  TweenCase* SetCustomEasing(int registeredId);
  TweenCase* SetDelay(float seconds);
  // Unscaled tweens keep running while the time scale is 0 (ads, pause screens).
  TweenCase* SetUnscaledTime(bool unscaled);
  TweenCase* SetUpdateMethod(UpdateMethod method);
  TweenCase* OnComplete(TweenCallback cb);
  // Ties the tween to an object: it is killed when the object is destroyed.
  TweenCase* SetTarget(const GameObject* target);

  // Stops where it is; the completion callback does not run.
  void Kill();
  // Jumps to the end value and runs the completion callback.
  void Complete();

  bool IsActive() const { return !killed_ && !completed_; }
  bool IsCompleted() const { return completed_; }
  bool IsKilled() const { return killed_; }
  float Duration() const { return duration_; }
  float Elapsed() const { return elapsed_; }
  UpdateMethod Method() const { return method_; }

 protected:
  explicit TweenCase(float duration) : duration_(duration) {}
  // Called with the eased progress; overshooting eases may pass values outside [0, 1].
  virtual void Apply(float eased) { (void)eased; }
  virtual bool Finished(int /*frame*/) const { return elapsed_ >= duration_; }
  // True when nothing changes until the case ends (a delayed call): a resting screen may sleep to it.
  virtual bool Quiet() const { return false; }

 private:
  friend class TweenRunner;
  // Advances by dt; returns false once the case is done and can leave its list.
  bool Step(float scaledDt, float unscaledDt, int frame);
  float Eased(float t) const;

  float duration_;
  float delay_ = 0;
  float elapsed_ = 0;
  float delayElapsed_ = 0;
  bool unscaled_ = false;
  bool killed_ = false;
  bool completed_ = false;
  UpdateMethod method_ = UpdateMethod::Update;
  Ease::Type ease_ = Ease::Type::Linear;
  Ease::Function customEase_;
  TweenCallback onComplete_;
  Ref<const Object> target_;
  bool hasTarget_ = false;
};

using TweenCaseRef = std::shared_ptr<TweenCase>;

class TweenRunner {
 public:
  TweenRunner(int updateCapacity = 300, int fixedCapacity = 30, int lateCapacity = 0);
  void SetCapacities(int updateCapacity, int fixedCapacity, int lateCapacity);

  void Add(TweenCaseRef c);
  void KillAll();
  size_t ActiveCount(UpdateMethod m) const { return List(m).size(); }
  size_t Capacity(UpdateMethod m) const { return List(m).capacity(); }

  void Tick(UpdateMethod method, float scaledDt, float unscaledDt, int frame);
  // Real seconds until some case next changes anything (0: on the next frame), for a loop that
  // sleeps while the screen rests; timeScale turns scaled time into real time.
  double SecondsUntilChange(float timeScale) const;

 private:
  std::vector<TweenCaseRef>& List(UpdateMethod m) { return lists_[static_cast<int>(m)]; }
  const std::vector<TweenCaseRef>& List(UpdateMethod m) const { return lists_[static_cast<int>(m)]; }
  std::vector<TweenCaseRef> lists_[3];
  std::vector<TweenCaseRef> pending_;
  bool ticking_ = false;
};

// Static entry points of the tween kit, working on the current runtime.
class Tween {
 public:
  static TweenCaseRef Float(float from, float to, float duration, TweenSetter<float> setter);
  static TweenCaseRef Vector2(Vec2 from, Vec2 to, float duration, TweenSetter<Vec2> setter);
  static TweenCaseRef Vector3(Vec3 from, Vec3 to, float duration, TweenSetter<Vec3> setter);
  static TweenCaseRef ColorTo(Color from, Color to, float duration, TweenSetter<Color> setter);

  // A case of the caller's own type from the pool the kit's cases come from: after the first few,
  // starting one reuses a block instead of allocating. Add it to the runner to start it.
  template <class C, class... Args>
  static std::shared_ptr<C> MakeCase(Args&&... args) {
    return std::allocate_shared<C>(std::pmr::polymorphic_allocator<C>(&CasePool()), std::forward<Args>(args)...);
  }
  // Never destroyed, as cases may outlive any runtime (main thread only).
  static std::pmr::memory_resource& CasePool();

  // Readies room in the pool for count delayed calls and as many next-frame calls alive at once
  // (a stage load does it for the planks that may fall together).
  static void ReserveCases(int count);
  static TweenCaseRef DelayedCall(float delay, TweenCallback cb, bool unscaledTime = false);
  // Runs cb at the start of a later frame's update (frames = 1: the next frame).
  static TweenCaseRef NextFrame(TweenCallback cb, int frames = 1, bool unscaledTime = false);

  static TweenCaseRef LocalMove(Transform& t, Vec3 to, float duration);
  static TweenCaseRef Move(Transform& t, Vec3 to, float duration);
  static TweenCaseRef LocalScale(Transform& t, Vec3 to, float duration);
  static TweenCaseRef LocalRotateZ(Transform& t, float toDegrees, float duration);

  // Routine runner of the tween kit (routines not owned by any component).
  static RoutineHandle InvokeCoroutine(Routine routine);
  static void StopCoroutine(RoutineHandle& handle);

  static void KillAll();
};

}  // namespace engine
