#pragma once
// Frame time: scaled game time, unscaled time, real time since start-up and the fixed physics step.

#include <chrono>
#include <functional>

namespace engine {

class Clock {
 public:
  // A virtual clock advances exactly frameTime per frame and never reads the wall clock.
  void SetVirtual(float frameTime) {
    virtual_ = true;
    virtualFrameTime_ = frameTime;
  }
  void SetReal() { virtual_ = false; }
  bool IsVirtual() const { return virtual_; }
  float VirtualFrameTime() const { return virtualFrameTime_; }

  // Called by the runtime at the start of every frame.
  void BeginFrame();

  float DeltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  double Time() const { return time_; }
  double UnscaledTime() const { return unscaledTime_; }
  double RealtimeSinceStartup() const;
  int FrameCount() const { return frameCount_; }

  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  float FixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(float step) { fixedDeltaTime_ = step > 0 ? step : fixedDeltaTime_; }
  // Longest frame the game may see; longer real frames are cut (as after a pause in a debugger).
  float MaximumDeltaTime() const { return maximumDeltaTime_; }
  void SetMaximumDeltaTime(float v) { maximumDeltaTime_ = v; }

  // Inside FixedUpdate: the time of the physics step being run.
  bool InFixedStep() const { return inFixedStep_; }
  void SetInFixedStep(bool v) { inFixedStep_ = v; }

 private:
  using SteadyClock = std::chrono::steady_clock;
  bool virtual_ = false;
  float virtualFrameTime_ = 1.0f / 60.0f;
  bool started_ = false;
  SteadyClock::time_point startPoint_{};
  SteadyClock::time_point lastFrame_{};
  double virtualReal_ = 0;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  int frameCount_ = 0;
  float timeScale_ = 1;
  float fixedDeltaTime_ = 1.0f / 60.0f;
  float maximumDeltaTime_ = 1.0f / 3.0f;
  bool inFixedStep_ = false;
};

// Date and time now in UTC; the runtime's instance can be replaced by tests and tools.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual std::chrono::system_clock::time_point UtcNow() const { return std::chrono::system_clock::now(); }
};

// A wall clock that only moves when told to.
class ManualWallClock : public WallClock {
 public:
  explicit ManualWallClock(std::chrono::system_clock::time_point start) : now_(start) {}
  std::chrono::system_clock::time_point UtcNow() const override { return now_; }
  void Advance(std::chrono::milliseconds d) { now_ += d; }
  void Set(std::chrono::system_clock::time_point t) { now_ = t; }

 private:
  std::chrono::system_clock::time_point now_;
};

}  // namespace engine
