#pragma once
// Routines: C++ coroutines stepped once per frame by the runtime. Inside one, co_await NextFrame{},
// WaitForSeconds{s}, WaitForSecondsRealtime{s} or WaitUntil{predicate} to yield.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct RoutineWait {
  enum class Kind { None, NextFrame, NextFrameWhileAwake, Seconds, RealSeconds, Until, Child };
  Kind kind = Kind::None;
  double until = 0;
  std::function<bool()> predicate;
};

namespace detail {
double NowScaled();
double NowReal();
void LogRoutineFailure(const std::exception_ptr& error);
}  // namespace detail

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    // A routine awaited by this one; stepped in its place until it ends.
    std::coroutine_handle<promise_type> child;
    ~promise_type() {
      if (child) child.destroy();
    }
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    std::exception_ptr error;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  // co_await on a routine runs it as part of this one: its first step at once, the rest frame by frame.
  auto operator co_await() && noexcept {
    struct Awaiter {
      Handle child;
      bool await_ready() const noexcept { return !child; }
      bool await_suspend(Handle parent) noexcept {
        child.resume();
        if (child.done()) {
          if (child.promise().error) detail::LogRoutineFailure(child.promise().error);
          child.destroy();
          return false;
        }
        parent.promise().wait = {RoutineWait::Kind::Child, 0, {}};
        parent.promise().child = child;
        return true;
      }
      void await_resume() const noexcept {}
    };
    return Awaiter{Release()};
  }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Identifies a running routine; Stop() through the runner or the owning component.
struct RoutineHandle {
  uint64_t id = 0;
  bool Valid() const { return id != 0; }
};



struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = {RoutineWait::Kind::NextFrame, 0, {}}; }
  void await_resume() const noexcept {}
};

// The next frame the loop runs, for housekeeping that has nothing to do while the screen rests: a
// loop resting between frames does not wake for it.
struct NextFrameWhileAwake {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {RoutineWait::Kind::NextFrameWhileAwake, 0, {}};
  }
  void await_resume() const noexcept {}
};

struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    h.promise().wait = {RoutineWait::Kind::Seconds, detail::NowScaled() + seconds, {}};
  }
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    h.promise().wait = {RoutineWait::Kind::RealSeconds, detail::NowReal() + seconds, {}};
  }
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate && predicate(); }
  void await_suspend(Routine::Handle h) { h.promise().wait = {RoutineWait::Kind::Until, 0, std::move(predicate)}; }
  void await_resume() const noexcept {}
};

}  // namespace engine
