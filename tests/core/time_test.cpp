/*
 * Drives a virtual clock by whole frames of a fixed length and checks what time-based code has
 * done by a given frame. Tweens, delayed calls and routines are started first, then advanced only
 * by Step or StepFrames, so results are exact and need no real waiting. Callbacks write into
 * locals captured by reference, and routines into vectors passed by pointer, which must stay alive
 * while the runtime can still run them. Time scale and fixed step are set through static Time
 * calls after the Runtime is made.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/runtime.h"

using namespace engine;

TEST(Clock, TimeScaleZeroFreezesGameTimeButNotUnscaledTime) {
  Runtime rt({.virtualClock = true, .frameTime = 0.1f});
  rt.StepFrames(10);
  EXPECT_NEAR(Time::TimeSinceStart(), 1.0, 1e-6);
  Time::SetTimeScale(0);
  rt.StepFrames(10);
  EXPECT_NEAR(Time::TimeSinceStart(), 1.0, 1e-6);
  EXPECT_NEAR(Time::UnscaledTime(), 2.0, 1e-6);
  EXPECT_NEAR(Time::RealtimeSinceStartup(), 2.0, 1e-6);
  EXPECT_EQ(Time::DeltaTime(), 0.0f);
}

TEST(Clock, FixedStepsFollowTheSettableStep) {
  Runtime rt({.virtualClock = true, .frameTime = 1.0f / 60});
  struct Counter : Component {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
  };
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  rt.StepFrames(60);
  EXPECT_EQ(c->fixed, 60);
  Time::SetFixedDeltaTime(10);  // no physics step at all while a board is assembled
  // 60 frames add up to only 1 s of game time, far short of the 10 s step, so the count stays at
  // 60.
  rt.StepFrames(60);
  EXPECT_EQ(c->fixed, 60);
}

TEST(Scheduler, DelayedCallsUseScaledOrUnscaledTime) {
  Runtime rt({.virtualClock = true, .frameTime = 0.1f});
  int scaled = 0, unscaled = 0, next = 0;
  Tween::DelayedCall(0.5f, [&] { ++scaled; });
  Tween::DelayedCall(0.5f, [&] { ++unscaled; }, true);
  Tween::NextFrame([&] { ++next; });
  // Set after scheduling: a call already waiting must follow later changes of scale. The scaled
  // call stands still for six frames, then needs five more of 0.1 s to reach its 0.5 s.
  Time::SetTimeScale(0);
  rt.Step();
  EXPECT_EQ(next, 1);
  rt.StepFrames(5);
  EXPECT_EQ(unscaled, 1);
  EXPECT_EQ(scaled, 0);
  Time::SetTimeScale(1);
  rt.StepFrames(5);
  EXPECT_EQ(scaled, 1);
}

TEST(Scheduler, TweenEasesAndCanBeKilledOrCompleted) {
  Runtime rt({.virtualClock = true, .frameTime = 0.1f});
  float v = 0;
  bool done = false;
  auto c = Tween::Float(0, 10, 1.0f, [&](float x) { v = x; });
  c->SetEasing(Ease::Type::QuadIn)->OnComplete([&] { done = true; });
  rt.StepFrames(5);
  EXPECT_NEAR(v, 2.5f, 1e-4);  // (0.5)^2 * 10
  rt.StepFrames(5);
  EXPECT_FLOAT_EQ(v, 10);
  EXPECT_TRUE(done);

  float k = 0;
  bool killedDone = false;
  auto killed = Tween::Float(0, 1, 1, [&](float x) { k = x; });
  killed->OnComplete([&] { killedDone = true; });
  rt.StepFrames(3);
  // Kill leaves the value where it was and skips OnComplete, whereas Complete below writes the end
  // value at once, without a frame being stepped.
  killed->Kill();
  float atKill = k;
  rt.StepFrames(10);
  EXPECT_FLOAT_EQ(k, atKill);
  EXPECT_FALSE(killedDone);

  float m = 0;
  auto completed = Tween::Float(0, 4, 10, [&](float x) { m = x; });
  completed->Complete();
  EXPECT_FLOAT_EQ(m, 4);
  EXPECT_TRUE(completed->IsCompleted());
}

TEST(Scheduler, EaseEndpointsAndShapes) {
  // Runs over the enum by number, so BounceInOut has to remain the last value for a new ease to be
  // covered.
  for (int i = 0; i <= static_cast<int>(Ease::Type::BounceInOut); ++i) {
    auto type = static_cast<Ease::Type>(i);
    EXPECT_NEAR(Ease::Evaluate(type, 0), 0, 1e-4) << Ease::Name(type);
    EXPECT_NEAR(Ease::Evaluate(type, 1), 1, 1e-4) << Ease::Name(type);
  }
  EXPECT_NEAR(Ease::Evaluate(Ease::Type::SineInOut, 0.5f), 0.5f, 1e-5);
  EXPECT_LT(Ease::Evaluate(Ease::Type::BackIn, 0.2f), 0);    // pulls back first
  EXPECT_GT(Ease::Evaluate(Ease::Type::BackOut, 0.8f), 1);   // overshoots
  int id = Ease::RegisterCustom("half", [](float t) { return t * 0.5f; });
  Runtime rt({.virtualClock = true, .frameTime = 0.25f});
  float v = 0;
  Tween::Float(0, 1, 1, [&](float x) { v = x; })->SetCustomEasing(id);
  rt.Step();
  // One frame of 0.25 s is a quarter of the tween, and the custom curve halves it: 0.25 * 0.5 =
  // 0.125.
  EXPECT_NEAR(v, 0.125f, 1e-5);
}

namespace {
// Notes the frame number on three successive frames, then once more after a one-second wait. The
// third NextFrame still costs a frame, so the wait starts one frame after the third entry.
Routine CountFrames(std::vector<int>* frames) {
  for (int i = 0; i < 3; ++i) {
    frames->push_back(Time::FrameCount());
    co_await NextFrame{};
  }
  co_await WaitForSeconds{1.0f};
  frames->push_back(Time::FrameCount());
}
}  // namespace

TEST(Routines, StepOncePerFrameAndWaitOnGameTime) {
  Runtime rt({.virtualClock = true, .frameTime = 0.25f});
  std::vector<int> frames;
  struct Owner : Component {};
  auto* owner = GameObject::Create("o")->AddComponent<Owner>();
  owner->StartRoutine(CountFrames(&frames));
  EXPECT_EQ(frames, std::vector<int>{0});  // the first step runs at once
  rt.StepFrames(3);
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 2}));
  // The one-second wait began at frame 3 (t = 0.75) and ends at t = 1.75, frame 7.
  rt.StepFrames(3);
  // Six frames make t = 1.5, still short of 1.75, so no fourth entry yet.
  EXPECT_EQ(frames.size(), 3u);
  rt.Step();
  EXPECT_EQ(frames.back(), 7);
}

TEST(Routines, StopWhenTheOwnerIsDisabled) {
  Runtime rt({.virtualClock = true});
  std::vector<int> frames;
  struct Owner : Component {};
  auto* owner = GameObject::Create("o")->AddComponent<Owner>();
  owner->StartRoutine(CountFrames(&frames));
  owner->gameObject()->SetActive(false);
  owner->gameObject()->SetActive(true);
  rt.StepFrames(5);
  // Only the step run inside StartRoutine was recorded. Disabling the owner removes the routine
  // for good; enabling it again does not resume it.
  EXPECT_EQ(frames.size(), 1u);
  EXPECT_EQ(rt.routines().Count(), 0u);
}

namespace {
Routine Child(std::vector<std::string>* log) {
  log->push_back("child-1");
  co_await NextFrame{};
  log->push_back("child-2");
}
Routine Parent(std::vector<std::string>* log) {
  log->push_back("parent-1");
  // The child's first step runs at once, and when the child ends the parent goes on in the same
  // frame. One Step therefore logs child-2, parent-2 and the second child's child-1.
  co_await Child(log);
  log->push_back("parent-2");
  co_await Child(log);
  log->push_back("parent-3");
}
}  // namespace

TEST(Routines, AwaitedRoutineRunsInPlaceOfItsParent) {
  Runtime rt({.virtualClock = true});
  std::vector<std::string> log;
  Tween::InvokeCoroutine(Parent(&log));
  EXPECT_EQ(log, (std::vector<std::string>{"parent-1", "child-1"}));
  rt.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"parent-1", "child-1", "child-2", "parent-2", "child-1"}));
  rt.Step();
  EXPECT_EQ(log.back(), "parent-3");
  EXPECT_EQ(rt.routines().Count(), 0u);
}
