#pragma once
// Steps every running routine once per frame, after the components' Update.

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/time/routine.h"

namespace engine {

class Component;

class RoutineRunner {
 public:
  RoutineRunner();
  ~RoutineRunner();

  // Runs the routine at once up to its first wait. owner may be null (the routine then runs until done
  // or stopped); with an owner it ends as soon as the owner is no longer active and enabled.
  RoutineHandle Start(Routine routine, Component* owner = nullptr);
  void Stop(RoutineHandle& handle);
  void StopAllOf(const Component* owner);
  void StopAll();
  bool IsRunning(RoutineHandle handle) const;
  size_t Count() const { return entries_.size(); }

  void Tick(int frame);
  // Real seconds until some routine next resumes (0: it polls every frame), given the game time,
  // real time and time scale now.
  double SecondsUntilResume(double time, double realTime, float timeScale) const;

 private:
  struct Entry {
    uint64_t id;
    Routine::Handle handle;
    Ref<Component> owner;
    bool hasOwner;
    int lastStepFrame;
    bool stopped;
  };
  bool Resume(Entry& e);
  bool WaitSatisfied(const Entry& e, int frame) const;
  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  int currentFrame_ = 0;
};

}  // namespace engine
