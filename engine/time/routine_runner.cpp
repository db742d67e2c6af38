/*
 * Runs coroutines that yield by leaving a wait condition in their promise. Start() takes over the
 * coroutine, steps it once and keeps it only if it has not ended; Tick() then resumes those whose
 * condition holds. While a routine awaits another, the innermost one is stepped, and its parent
 * goes on in the same step in which it ends. The stop methods only set a flag; Tick() skips
 * flagged entries and destroys their coroutines at its end, so a routine can stop itself during a
 * tick.
 */
#include "engine/time/routine_runner.h"

#include <limits>

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace detail {
double NowScaled() { return Runtime::Current().clock().Time(); }
double NowReal() { return Runtime::Current().clock().RealtimeSinceStartup(); }
void LogRoutineFailure(const std::exception_ptr& error);
}  // namespace detail

namespace {
// Frame waits fall to the default: an entry is stepped at most once per frame number, so getting
// here already means a later frame.
bool ChildWaitSatisfied(const RoutineWait& w) {
  switch (w.kind) {
    case RoutineWait::Kind::Seconds: return Runtime::Current().clock().Time() >= w.until;
    case RoutineWait::Kind::RealSeconds: return Runtime::Current().clock().RealtimeSinceStartup() >= w.until;
    case RoutineWait::Kind::Until: return !w.predicate || w.predicate();
    default: return true;
  }
}
}  // namespace

void detail::LogRoutineFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& ex) {
    Log::Exception(std::string("[Routine]: ") + ex.what());
  } catch (...) {
    Log::Exception("[Routine]: unknown exception");
  }
}

namespace {
// Steps the innermost awaited routine; answers true once the chain below h has ended.
bool StepChildChain(Routine::Handle h, bool& failed) {
  auto& p = h.promise();
  if (p.wait.kind == RoutineWait::Kind::Child && p.child) {
    if (!StepChildChain(p.child, failed)) return false;
    // Nothing is destroyed on the way up after a failure; Resume() destroys the top child, whose
    // promise destroys the one below it, and so on down.
    if (failed) return true;
    p.child.destroy();
    p.child = {};
    p.wait = {};
  } else if (!ChildWaitSatisfied(p.wait)) {
    return false;
  }
  p.wait = {};
  h.resume();
  if (p.error) {
    detail::LogRoutineFailure(p.error);
    failed = true;
    return true;
  }
  return h.done();
}
}  // namespace

RoutineRunner::RoutineRunner() { entries_.reserve(64); }

RoutineRunner::~RoutineRunner() {
  for (auto& e : entries_)
    if (e.handle) e.handle.destroy();
}

RoutineHandle RoutineRunner::Start(Routine routine, Component* owner) {
  if (!routine.Valid()) return {};
  Entry e{nextId_++, routine.Release(), Ref<Component>(owner), owner != nullptr, currentFrame_, false};
  // The first step runs at once, like a call, up to the first wait.
  if (!Resume(e)) {
    // The handle answered has an id, but IsRunning() is false for it because no entry was kept.
    e.handle.destroy();
    return {e.id};
  }
  entries_.push_back(e);
  return {e.id};
}

// Answers true while the routine has more to do. A child chain that still waits ends the step
// early; one that failed ends the whole routine without resuming it.
bool RoutineRunner::Resume(Entry& e) {
  auto& p = e.handle.promise();
  if (p.wait.kind == RoutineWait::Kind::Child && p.child) {
    bool failed = false;
    if (!StepChildChain(p.child, failed)) return true;
    p.child.destroy();
    p.child = {};
    if (failed) return false;
  }
  // Clear the old wait before resuming, since the routine writes its next one into the same field.
  p.wait = {};
  e.handle.resume();
  if (p.error) {
    detail::LogRoutineFailure(p.error);
    return false;
  }
  return !e.handle.done();
}

// Also empties the caller's handle. An empty handle matches no entry, as ids count from 1.
void RoutineRunner::Stop(RoutineHandle& handle) {
  for (auto& e : entries_)
    if (e.id == handle.id) e.stopped = true;
  handle = {};
}

void RoutineRunner::StopAllOf(const Component* owner) {
  for (auto& e : entries_)
    if (e.hasOwner && e.owner.get() == owner) e.stopped = true;
}

void RoutineRunner::StopAll() {
  for (auto& e : entries_) e.stopped = true;
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == handle.id && !e.stopped; });
}

bool RoutineRunner::WaitSatisfied(const Entry& e, int frame) const {
  if (e.lastStepFrame == frame) return false;
  const auto& w = e.handle.promise().wait;
  switch (w.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::NextFrame:
    case RoutineWait::Kind::NextFrameWhileAwake: return true;
    case RoutineWait::Kind::Seconds: return Runtime::Current().clock().Time() >= w.until;
    case RoutineWait::Kind::RealSeconds: return Runtime::Current().clock().RealtimeSinceStartup() >= w.until;
    case RoutineWait::Kind::Until: return !w.predicate || w.predicate();
    case RoutineWait::Kind::Child: return true;
  }
  return true;
}



// A routine awaiting others is judged by its innermost wait. Game seconds are turned into real
// ones: 2 left at a time scale of 0.5 means 4, and at scale 0 the wait is infinite. Infinity as
// the answer means that no routine asks for a wake-up.
double RoutineRunner::SecondsUntilResume(double time, double realTime, float timeScale) const {
  double soonest = std::numeric_limits<double>::infinity();
  for (const Entry& e : entries_) {
    if (e.stopped || !e.handle) continue;
    Routine::Handle h = e.handle;
    while (h.promise().wait.kind == RoutineWait::Kind::Child && h.promise().child) h = h.promise().child;
    const RoutineWait& w = h.promise().wait;
    double left = 0;
    if (w.kind == RoutineWait::Kind::NextFrameWhileAwake)
      continue;
    else if (w.kind == RoutineWait::Kind::Seconds)
      left = timeScale > 0 ? (w.until - time) / timeScale : std::numeric_limits<double>::infinity();
    else if (w.kind == RoutineWait::Kind::RealSeconds)
      left = w.until - realTime;
    // An overdue wait counts as 0, not as a negative time.
    soonest = std::min(soonest, std::max(0.0, left));
  }
  return soonest;
}

void RoutineRunner::Tick(int frame) {
  currentFrame_ = frame;
  // Index loop: routines started during the tick are appended and first stepped next frame.
  size_t count = entries_.size();
  for (size_t i = 0; i < count && i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.stopped) continue;
    // hasOwner separates a routine started without an owner, which runs on, from one whose owner
    // is gone, which stops.
    if (e.hasOwner) {
      Component* c = e.owner.get();
      if (!c || !c->Enabled() || !c->gameObject() || !c->gameObject()->ActiveInHierarchy()) {
        e.stopped = true;
        continue;
      }
    }
    if (!WaitSatisfied(e, frame)) continue;
    // Step a copy: the routine may start others, and growing the vector would leave e dangling.
    Entry copy = e;
    copy.lastStepFrame = frame;
    bool alive = Resume(copy);
    Entry& again = entries_[i];  // the vector may have grown during the step
    // Only the frame and the flag are written back, so a stop requested during the step is kept.
    again.lastStepFrame = frame;
    if (!alive) again.stopped = true;
  }
  // Survivors move down over the stopped entries and keep their order; the sweep includes entries
  // added during this tick.
  size_t kept = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].stopped)
      entries_[i].handle.destroy();
    else
      entries_[kept++] = entries_[i];
  }
  entries_.resize(kept);
}

}  // namespace engine
