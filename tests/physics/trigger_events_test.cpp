/*
 * Checks that trigger enter and exit calls reach their listeners the right number of times. The
 * fixture puts a plank inside a trigger and steps once, so its tests start with one enter already
 * logged. The parameterized suite takes the plank out and brings it back in several ways. The last
 * two tests build their own scenes, where a listener changes the world during the call and where a
 * touching collider is destroyed.
 */
#include <gtest/gtest.h>

#include "tests/support/physics_scenes.h"

using namespace engine;
using namespace testing_support;

namespace {

// A weightless plank resting inside a trigger, both logging their trigger calls.
struct TriggerEvents : ::testing::Test {
  PhysicsRuntime physics;
  BoxCollider2D* trigger = nullptr;
  TriggerLog* triggerLog = nullptr;
  Plank plank;
  TriggerLog* plankLog = nullptr;

  void SetUp() override {
    trigger = MakeTriggerBox({0, 0}, {4, 4});
    triggerLog = trigger->gameObject()->AddComponent<TriggerLog>();
    plank = MakeBoxPlank({0, 0}, {1, 1});
    // Without gravity the plank stays inside the trigger, so an exit can come only from what a
    // test does.
    plank.body->SetGravityScale(0);
    plankLog = plank.object->AddComponent<TriggerLog>();
    // The logs are attached before this step because it is the one that sends the first enter.
    physics.rt.Step();
  }
};

}  // namespace

TEST_F(TriggerEvents, BothSidesHearTheEnterOnce) {
  EXPECT_EQ(triggerLog->entered, std::vector<Collider2D*>{plank.collider});
  EXPECT_EQ(plankLog->entered, std::vector<Collider2D*>{trigger});
  physics.rt.StepFrames(10);
  EXPECT_EQ(triggerLog->entered.size(), 1u);
  EXPECT_TRUE(triggerLog->exited.empty());
}

// Whatever takes the plank out of the world while it touches the trigger, the trigger hears it leave.
struct Removal {
  const char* name;
  // The two functions must undo each other: the test expects the plank back inside the trigger
  // after restore.
  void (*remove)(Plank&);
  void (*restore)(Plank&);
};

class TriggerExitOnRemoval : public TriggerEvents, public ::testing::WithParamInterface<Removal> {};

TEST_P(TriggerExitOnRemoval, SendsTheExitInTheSameFrameAndTheEnterOnReturn) {
  GetParam().remove(plank);
  // A single step, so an exit that came a frame late would fail the check below.
  physics.rt.Step();
  EXPECT_EQ(triggerLog->exited, std::vector<Collider2D*>{plank.collider});
  GetParam().restore(plank);
  physics.rt.StepFrames(2);
  // One enter from SetUp and one from the return.
  EXPECT_EQ(triggerLog->entered.size(), 2u);
  EXPECT_EQ(triggerLog->exited.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Removals, TriggerExitOnRemoval,
    ::testing::Values(Removal{"ColliderDisabled", [](Plank& p) { p.collider->SetEnabled(false); },
                              [](Plank& p) { p.collider->SetEnabled(true); }},
                      Removal{"ObjectDeactivated", [](Plank& p) { p.object->SetActive(false); },
                              [](Plank& p) { p.object->SetActive(true); }},
                      Removal{"BodyUnsimulated", [](Plank& p) { p.body->SetSimulated(false); },
                              [](Plank& p) { p.body->SetSimulated(true); }},
                      Removal{"BodyDisabled", [](Plank& p) { p.body->SetEnabled(false); },
                              [](Plank& p) { p.body->SetEnabled(true); }},
                      Removal{"MovedAway",
                              [](Plank& p) {
                                // The trigger ends at x = 2 and the moved plank starts at 9.5, so
                                // they are well apart.
                                p.object->transform().SetPosition({10, 0, 0});
                              },
                              [](Plank& p) {
                                p.object->transform().SetPosition({0, 0, 0});
                              }},
                      Removal{"PairIgnored",
                              [](Plank& p) {
                                // Finds the trigger by position: {1.9, 1.9} is inside its half
                                // size of 2 but outside the plank's half size of 0.5.
                                Physics2D::IgnoreCollision(p.collider, Physics2D::OverlapPoint({1.9f, 1.9f}));
                              },
                              [](Plank& p) {
                                // The false lifts the ignore again. The lookup works here because
                                // ignoring a pair doesn't hide either collider from queries.
                                Physics2D::IgnoreCollision(p.collider, Physics2D::OverlapPoint({1.9f, 1.9f}), false);
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// Reacts to an enter the way a catcher does: takes the plank off the board at once.
struct Catcher : Component, ITriggerListener2D {
  int enters = 0, exits = 0;
  GameObject* alsoDestroy = nullptr;
  void OnTriggerEnter2D(Collider2D* other) override {
    ++enters;
    Rigidbody2D* body = other->AttachedRigidbody();
    // ASSERT returns from this void method on failure, so the lines below can rely on a body.
    ASSERT_NE(body, nullptr);
    std::vector<Collider2D*> hits;
    Physics2D::OverlapPoint(body->Position(), kAllLayers, hits);  // queries work mid-dispatch
    // Takes the body out of the world while its own enter is being delivered. The exit that
    // follows is what the test compares with the enters.
    body->gameObject()->SetActive(false);
    GetComponent<Collider2D>()->SetIsTrigger(true);
    if (alsoDestroy) Destroy(alsoDestroy);
    // Cleared so that a later enter doesn't destroy the same object a second time.
    alsoDestroy = nullptr;
  }
  void OnTriggerExit2D(Collider2D*) override { ++exits; }
};

}  // namespace

TEST(TriggerDispatch, ListenersMayChangeTheWorldWhileBeingCalled) {
  PhysicsRuntime physics;
  BoxCollider2D* trigger = MakeTriggerBox({0, -5}, {20, 1});
  auto* catcher = trigger->gameObject()->AddComponent<Catcher>();
  Plank first = MakeBoxPlank({-2, 0}, {1, 1});
  Plank second = MakeBoxPlank({2, 0}, {1, 1});
  // Both planks start at the same height, so the second is on its way to the catcher, too, when
  // the first enter destroys it.
  catcher->alsoDestroy = second.object;
  ASSERT_TRUE(physics.rt.StepUntil([&] { return catcher->enters > 0; }, 120));
  physics.rt.StepFrames(2);
  EXPECT_FALSE(first.object->ActiveSelf());
  EXPECT_EQ(catcher->exits, catcher->enters) << "each plank taken off hears as leaving";
  // One plank is inactive and the other destroyed, so neither may leave a body behind.
  EXPECT_EQ(physics.world->BodyCount(), 0);
  // Back from the pool it falls in again.
  first.object->transform().SetPosition({-2, 0, 0});
  // Position and motion are reset while the object is still inactive, so it comes back above the
  // catcher and has to fall again.
  first.body->ResetMotion();
  first.object->SetActive(true);
  // Only the catcher deactivates the plank here, so the plank going inactive proves that a new
  // enter arrived.
  ASSERT_TRUE(physics.rt.StepUntil([&] { return !first.object->ActiveSelf(); }, 120));
}

TEST(TriggerDispatch, ADestroyedColliderIsHeardOfNoMore) {
  PhysicsRuntime physics;
  BoxCollider2D* trigger = MakeTriggerBox({0, 0}, {4, 4});
  auto* log = trigger->gameObject()->AddComponent<TriggerLog>();
  Plank plank = MakeBoxPlank({0, 0}, {1, 1});
  Plank doomed = MakeBoxPlank({0, 0}, {1, 1});
  plank.body->SetGravityScale(0);
  doomed.body->SetGravityScale(0);
  // Steps the world directly, not the whole runtime, so the destroy below is followed at once by
  // another physics step.
  physics.world->Simulate(1.0f / 60);
  ASSERT_EQ(log->entered.size(), 2u);
  // Touching when destroyed: no exit names it, and nothing is left pointing at it.
  Destroy(doomed.object);
  physics.world->Simulate(1.0f / 60);
  physics.rt.StepFrames(3);
  EXPECT_TRUE(log->exited.empty());
  // The surviving plank still reports its exit, which shows that the empty list above doesn't come
  // from a log that stopped listening.
  plank.collider->SetEnabled(false);
  physics.rt.Step();
  EXPECT_EQ(log->exited, std::vector<Collider2D*>{plank.collider});
}
