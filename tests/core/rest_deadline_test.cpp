// How long a resting loop may sleep: until the soonest tween, routine or asked-for change, in real
// seconds, and never past something that changes every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/runtime.h"
#include "engine/time/tween.h"

using namespace engine;

namespace {
Routine WaitGame(float s) { co_await WaitForSeconds{s}; }
Routine WaitReal(float s) { co_await WaitForSecondsRealtime{s}; }
Routine PollEveryFrame() {
  while (true) co_await NextFrame{};
}
// Waits with NextFrameWhileAwake, which does not count as a scheduled change: the table expects
// infinity for it, but 0 for PollEveryFrame.
Routine Housekeeping() {
  while (true) co_await NextFrameWhileAwake{};
}
}  // namespace

TEST(RestDeadline, TheSoonestScheduledChangeInRealSeconds) {
  const double inf = std::numeric_limits<double>::infinity();
  // want is in real seconds, so a scaled wait is divided by the time scale: 2 s at 0.5 gives 4,
  // and at 0 it never comes, hence infinity. Unscaled waits keep their length.
  struct Case {
    const char* name;
    float timeScale;
    std::function<void()> start;
    double want;
  } cases[] = {
      {"nothing scheduled", 1, [] {}, inf},
      {"a delayed call", 1, [] { Tween::DelayedCall(2, [] {}); }, 2},
      {"a delayed call at half speed", 0.5f, [] { Tween::DelayedCall(2, [] {}); }, 4},
      {"an unscaled delayed call at half speed", 0.5f, [] { Tween::DelayedCall(2, [] {}, true); }, 2},
      {"a scaled call with time stopped", 0, [] { Tween::DelayedCall(2, [] {}); }, inf},
      {"a running value tween", 1, [] { Tween::Float(0, 1, 3, [](float) {}); }, 0},
      {"a value tween waiting for its delay", 1, [] { Tween::Float(0, 1, 3, [](float) {})->SetDelay(1.5f); }, 1.5},
      {"a next-frame call", 1, [] { Tween::NextFrame([] {}); }, 0},
      {"a routine on game time", 1, [] { Tween::InvokeCoroutine(WaitGame(3)); }, 3},
      {"a routine on real time at half speed", 0.5f, [] { Tween::InvokeCoroutine(WaitReal(1)); }, 1},
      {"a routine polling every frame", 1, [] { Tween::InvokeCoroutine(PollEveryFrame()); }, 0},
      {"housekeeping", 1, [] { Tween::InvokeCoroutine(Housekeeping()); }, inf},
      {"a change asked for", 1, [] { Runtime::Current().ChangeWithin(0.4); }, 0.4},
      {"the sooner of two", 1,
       [] {
         Tween::DelayedCall(5, [] {});
         Tween::InvokeCoroutine(WaitGame(1));
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new Runtime for each case keeps one case's tweens and routines out of the next one's
    // answer. It must exist before start() schedules anything.
    Runtime rt({.virtualClock = true, .frameTime = 0.1f});
    Time::SetTimeScale(c.timeScale);
    c.start();
    double got = rt.SecondsUntilChange();
    // Infinity needs its own branch: infinity minus infinity is NaN, which EXPECT_NEAR would
    // reject.
    if (std::isinf(c.want))
      EXPECT_TRUE(std::isinf(got)) << got;
    else
      EXPECT_NEAR(got, c.want, 1e-4);
  }
}

TEST(RestDeadline, AskedForChangesLastOneFrame) {
  Runtime rt({.virtualClock = true, .frameTime = 0.1f});
  Tween::DelayedCall(1, [] {});
  rt.Step();
  // After one 0.1 s frame the delayed call has 0.9 s left, so the 0.25 s request is the sooner of
  // the two.
  rt.ChangeWithin(0.25);
  EXPECT_NEAR(rt.SecondsUntilChange(), 0.25, 1e-4);
  rt.Step();  // not asked again: the delayed call's end is next
  // Two frames have used 0.2 s of the 1 s delay, leaving 0.8. A request that outlived its frame
  // would give a smaller number.
  EXPECT_NEAR(rt.SecondsUntilChange(), 0.8, 1e-4);
}
