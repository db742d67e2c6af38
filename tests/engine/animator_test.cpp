/*
 * Drives an Animator through a three-state controller built in code and checks its state, sampled
 * value and clip events. Triggers switch the state within the call itself, while clip time
 * advances as the runtime steps its virtual 0.05 s frames.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "tests/support/test_runtime.h"

using namespace engine;

namespace {
AnimatorControllerRef LiftController(float* height, std::vector<std::string>* events) {
  auto clip = [height](std::string name, float length, float from, float to) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    // Holds the pointer, not the float, so the caller's height must outlive the clip. The value is
    // linear and reaches its end point at t = length.
    c->sample = [=](float t) { *height = from + (to - from) * (t / length); };
    return c;
  };
  auto c = std::make_shared<AnimatorController>();
  auto removal = std::make_shared<AnimationClip>(*clip("remove", 0.5f, 1, 3));
  removal->events = {{0.5f, "OnRemoved"}};
  c->states = {{"Idle", clip("idle", 1, 0, 0)},
               {"Lifted", clip("lift", 0.2f, 0, 1), 1, "Lift Speed"},
               {"Removed", removal}};
  // An empty source name ties the transition to no particular state: the test takes both Up and
  // Remove from Idle this way.
  c->transitions = {{"", "Lifted", "Up"}, {"Lifted", "Idle", "Down"}, {"", "Removed", "Remove"}};
  c->defaultState = "Idle";
  c->triggers = {"Up", "Down", "Remove"};
  c->floats = {"Lift Speed"};
  (void)events;
  return c;
}
}  // namespace

TEST(AnimatorTest, TriggersSwitchStatesSpeedScalesAndEventsFireOnce) {
  Runtime rt(testing_support::VirtualOptions(0.05f));
  float height = 0;
  std::vector<std::string> events;
  auto* a = GameObject::Create("screw")->AddComponent<Animator>();
  a->SetController(LiftController(&height, &events));
  a->animationEvent.Add([&](const std::string& f) { events.push_back(f); });
  a->SetFloat("Lift Speed", 2);
  a->SetTrigger("Up");
  EXPECT_EQ(a->CurrentState(), "Lifted");
  rt.StepFrames(2);  // 0.1 s at double speed: the 0.2 s lift is done
  EXPECT_FLOAT_EQ(height, 1);
  a->SetTrigger("Down");
  EXPECT_EQ(a->CurrentState(), "Idle");
  a->SetTrigger("Down");  // no transition from Idle: stays pending, then Up wins later
  a->SetTrigger("Remove");
  EXPECT_EQ(a->CurrentState(), "Removed");
  // 1 s in all, twice the clip's 0.5 s, so an end event that fired again would add a second entry.
  rt.StepFrames(20);
  EXPECT_EQ(events, std::vector<std::string>{"OnRemoved"});
  LogCapture logs;
  a->SetTrigger("Nope");
  EXPECT_TRUE(logs.Contains("unknown trigger \"Nope\""));
}
