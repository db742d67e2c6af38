/*
 * Checks that game objects and their physics bodies stay in step in both directions: code that
 * moves a transform teleports the body, and each physics step writes the body's pose back. Most
 * changes made through components are applied by the next step, so the tests alternate between
 * changing something, stepping frames at 60 a second and reading both sides. Colliders find their
 * body through the object hierarchy, which the tests rearrange while the world runs. The last test
 * starts without a world and installs one late.
 */
#include <gtest/gtest.h>

#include "tests/support/physics_scenes.h"

using namespace engine;
using namespace testing_support;

namespace {

struct BodySync : ::testing::Test {
  PhysicsRuntime physics;
};

}  // namespace

TEST_F(BodySync, CodeMovesTeleportAndPhysicsWritesBackWithoutCountingAsCodeMoves) {
  Plank plank = MakeBoxPlank({0, 0}, {1, 1});
  physics.rt.StepFrames(30);
  Transform& t = plank.object->transform();
  // Read after the plank has begun to fall, so the comparison below covers write-backs alone.
  uint32_t version = t.ChangeVersion();
  EXPECT_LT(t.Position().y, -1);
  EXPECT_EQ(t.Position().y, plank.body->Position().y);
  physics.rt.StepFrames(10);
  EXPECT_EQ(t.ChangeVersion(), version) << "the write-back is not a code change";

  Vec2 fallingVelocity = plank.body->Velocity();
  t.SetPosition({5, 5, 0.3f});
  t.SetEulerAngles({0, 0, 30});
  physics.rt.Step();
  EXPECT_NEAR(plank.body->Position().x, 5, 1e-5f);
  // Gravity acts within the same step as the teleport, so the height is already a little under 5.
  EXPECT_LT(plank.body->Position().y, 5);
  EXPECT_NEAR(plank.body->Rotation(), 30, 1e-3f);
  EXPECT_LT(plank.body->Velocity().y, fallingVelocity.y) << "a teleport keeps the velocity";
  EXPECT_EQ(t.Position().z, 0.3f) << "depth belongs to the game";
  EXPECT_TRUE(plank.collider->OverlapPoint(plank.body->Position()));
  EXPECT_FALSE(plank.collider->OverlapPoint({0, -2}));
}

TEST_F(BodySync, ChildCollidersFollowTheirBodyAndScaleChangesRebuildShapes) {
  Plank plank = MakeBoxPlank({0, 0}, {1, 1});
  plank.body->SetBodyType(RigidbodyType2D::Kinematic);
  GameObject* arm = GameObject::Create("arm", plank.object);
  arm->transform().SetLocalPosition({2, 0, 0});
  arm->transform().SetLocalEulerAngles({0, 0, 90});
  arm->transform().SetLocalScale({3, 1, 1});  // 3 long along its x, which the turn points up
  auto* armBox = arm->AddComponent<BoxCollider2D>();
  EXPECT_EQ(armBox->AttachedRigidbody(), plank.body);
  // The unit box becomes 3 long and stands upright around (2, 0), covering y from -1.5 to 1.5. The
  // next point, (3.4, 0), would be inside if the turn had been ignored.
  EXPECT_TRUE(armBox->OverlapPoint({2, 1.4f}));
  EXPECT_FALSE(armBox->OverlapPoint({3.4f, 0}));

  // The parent's scale doubles the child's offset as well as its size: the arm's centre goes from
  // (2, 0) to (4, 0) and its half length from 1.5 to 3, so (4, 2.8) is inside.
  plank.object->transform().SetLocalScale({2, 2, 1});
  EXPECT_TRUE(plank.collider->OverlapPoint({0.9f, 0.9f}));
  EXPECT_TRUE(armBox->OverlapPoint({4, 2.8f}));

  plank.body->SetAngularVelocity(90);
  physics.rt.StepFrames(60);  // a quarter turn: the arm now sits above, lying along x
  EXPECT_NEAR(plank.body->Rotation(), 90, 1.0f);
  // A quarter turn counter-clockwise takes (x, y) to (-y, x), so the point (4, 2.8) tested before
  // is now (-2.8, 4).
  EXPECT_TRUE(armBox->OverlapPoint({-2.8f, 4}));
  EXPECT_FALSE(armBox->OverlapPoint({4, 2.8f}));
  EXPECT_NEAR(arm->transform().Position().x, 0, 0.1f);
  EXPECT_NEAR(arm->transform().Position().y, 4, 0.1f);
}

TEST_F(BodySync, CollidersReattachWhenReparentedOrWhenTheirBodyComesOrGoes) {
  Plank plank = MakeBoxPlank({0, 0}, {1, 1});
  plank.body->SetBodyType(RigidbodyType2D::Kinematic);
  GameObject* loose = GameObject::Create("loose");
  loose->transform().SetPosition({3, 0, 0});
  auto* circle = loose->AddComponent<CircleCollider2D>();
  EXPECT_EQ(circle->AttachedRigidbody(), nullptr);
  loose->SetParent(plank.object, true);
  EXPECT_EQ(circle->AttachedRigidbody(), plank.body);
  plank.body->SetVelocity({0, 1});
  physics.rt.StepFrames(60);
  // One unit a second for 60 frames carries the circle's centre from (3, 0) to (3, 1), which shows
  // that it moves with the plank's body.
  EXPECT_TRUE(circle->OverlapPoint({3, 1}));
  EXPECT_FALSE(circle->OverlapPoint({3, 0}));

  // Without its body the plank's collider is static where it was left.
  Destroy(plank.body);
  physics.rt.StepFrames(30);
  EXPECT_EQ(circle->AttachedRigidbody(), nullptr);
  EXPECT_TRUE(circle->OverlapPoint({3, 1}));
  // Colliders left without a body stay in the world but are not counted as bodies.
  EXPECT_EQ(physics.world->BodyCount(), 0);
  auto* body = plank.object->AddComponent<Rigidbody2D>();
  physics.rt.StepFrames(30);
  // The plank was left at height 1, so a height below 0 means the new body has really fallen.
  EXPECT_LT(body->Position().y, 0) << "a new dynamic body takes the colliders and falls";
  EXPECT_FALSE(circle->OverlapPoint({3, 1}));
}

TEST_F(BodySync, ForcesImpulsesAndMotionReset) {
  // Without gravity, velocity changes come from the forces and impulses alone and can be worked
  // out exactly.
  Physics2D::SetGravity({0, 0});
  Plank plank = MakeBoxPlank({0, 0}, {1, 1});
  Rigidbody2D* rb = plank.body;
  rb->SetMass(2);
  rb->SetAngularDamping(0);
  // This step builds the body in the world; until then an impulse would be queued instead of
  // acting at once.
  physics.rt.Step();
  EXPECT_NEAR(rb->Mass(), 2, 1e-5f);

  rb->AddForce({4, 0}, ForceMode2D::Impulse);
  // Impulse over mass: 4 / 2 = 2.
  EXPECT_NEAR(rb->Velocity().x, 2, 1e-5f) << "an impulse acts at once";
  rb->AddForce({120, 0});
  physics.rt.Step();
  EXPECT_NEAR(rb->Velocity().x, 3, 1e-4f) << "a force acts over one step: 120 / 2 / 60";
  physics.rt.Step();
  // The force was used up by the step before, so the speed stays at 3.
  EXPECT_NEAR(rb->Velocity().x, 3, 1e-4f);

  rb->AddTorque(10);
  physics.rt.Step();
  EXPECT_GT(rb->AngularVelocity(), 0);
  rb->AddForce({120, 0});
  rb->AddTorque(10);
  // The force and torque just added are still waiting for a step. The reset has to drop them as
  // well as the current motion, or the next step would set the body moving again.
  rb->ResetMotion();
  physics.rt.Step();
  EXPECT_EQ(rb->Velocity(), Vec2{});
  EXPECT_EQ(rb->AngularVelocity(), 0);
}

TEST_F(BodySync, WorkQueuedWhileABodyIsOutOfTheWorldWaitsForItsReturn) {
  Physics2D::SetGravity({0, 0});
  Plank plank = MakeBoxPlank({0, 0}, {1, 1});
  plank.body->SetMass(2);
  plank.body->AddForce({120, 0});  // before the world has built the body
  physics.rt.Step();
  EXPECT_NEAR(plank.body->Velocity().x, 1, 1e-4f);
  plank.object->SetActive(false);
  physics.rt.Step();  // the body leaves the world
  // The force is worth 240 / 2 / 60 = 2 and the impulse 2 / 2 = 1. Had the body also kept its
  // earlier speed of 1, the result would be 4 instead of 3.
  plank.body->AddForce({240, 0});
  plank.body->AddForce({2, 0}, ForceMode2D::Impulse);
  physics.rt.StepFrames(3);
  plank.object->SetActive(true);
  physics.rt.Step();
  EXPECT_NEAR(plank.body->Velocity().x, 3, 1e-4f) << "it comes back at rest and takes 1 + 2";
  physics.rt.Step();
  EXPECT_NEAR(plank.body->Velocity().x, 3, 1e-4f) << "once";
}

TEST_F(BodySync, KinematicMovesAndBodyTypes) {
  Plank plank = MakeBoxPlank({0, 0}, {1, 1});
  Rigidbody2D* rb = plank.body;
  rb->SetBodyType(RigidbodyType2D::Kinematic);
  physics.rt.StepFrames(30);
  EXPECT_EQ(rb->Position(), Vec2{}) << "kinematic bodies ignore gravity";
  rb->MovePosition({1, 2});
  rb->MoveRotation(45);
  physics.rt.Step();
  EXPECT_NEAR(rb->Position().x, 1, 1e-4f);
  EXPECT_NEAR(rb->Position().y, 2, 1e-4f);
  EXPECT_NEAR(rb->Rotation(), 45, 1e-3f);
  // The move reaches its target in one step and leaves no speed behind, so the body does not drift
  // on.
  EXPECT_EQ(rb->Velocity(), Vec2{});
  rb->SetBodyType(RigidbodyType2D::Dynamic);
  physics.rt.StepFrames(10);
  EXPECT_LT(rb->Position().y, 2);
  rb->SetBodyType(RigidbodyType2D::Static);
  Vec2 at = rb->Position();
  physics.rt.StepFrames(10);
  EXPECT_EQ(rb->Position(), at);
}

TEST_F(BodySync, AHugeFixedStepHoldsThePhysicsStillUntilRestored) {
  Plank plank = MakeBoxPlank({0, 0}, {1, 1});
  float fixed = Time::FixedDeltaTime();
  // With a fixed step of 10 seconds, the 0.2 seconds of frames below do not add up to a single
  // physics step.
  Time::SetFixedDeltaTime(10);
  int steps = physics.world->StepCount();
  physics.rt.StepFrames(12);  // 0.2 s
  EXPECT_EQ(physics.world->StepCount(), steps);
  EXPECT_EQ(plank.body->Position(), Vec2{});
  Time::SetFixedDeltaTime(fixed);
  physics.rt.StepFrames(12);
  // Twelve frames should give about twelve steps; one fewer is allowed for rounding in the
  // accumulated time.
  EXPECT_GE(physics.world->StepCount(), steps + 11);
  EXPECT_LT(plank.body->Position().y, 0);
}

TEST_F(BodySync, SleepingBodiesWakeWhenTouchedByCode) {
  GameObject* floor = GameObject::Create("floor");
  floor->AddComponent<BoxCollider2D>()->SetSize({10, 1});
  Plank plank = MakeBoxPlank({0, 1.2f}, {1, 1});
  // The floor's top is at 0.5 and the plank's underside starts at 0.7, so it drops 0.2, settles
  // and falls asleep. The teleport below has to wake it, or it would hang in the air.
  ASSERT_TRUE(physics.rt.StepUntil([&] { return !plank.body->IsAwake(); }, 600));
  plank.object->transform().SetPosition({0, 4, 0});
  physics.rt.Step();
  EXPECT_TRUE(plank.body->IsAwake());
  plank.body->Sleep();
  EXPECT_FALSE(plank.body->IsAwake());
  plank.body->WakeUp();
  EXPECT_TRUE(plank.body->IsAwake());
}

// Uses no fixture, because the fixture would install a world before the test begins.
TEST(BodySyncWithoutWorld, ComponentsAndQueriesDoNothingAndSayItOnce) {
  Runtime rt(VirtualOptions());
  LogCapture logs;
  Plank plank = MakeBoxPlank({0, 0}, {1, 1});
  Pin(plank.body, {0, 0});
  std::vector<Collider2D*> hits;
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, kAllLayers, hits), 0);
  plank.body->AddForce({1, 0});
  rt.StepFrames(10);
  EXPECT_EQ(plank.body->Position(), Vec2{});
  EXPECT_FALSE(plank.collider->OverlapPoint({0, 0}));
  // The queries, the force and the stepped frames all run without a world, yet the message may
  // appear once only.
  EXPECT_EQ(logs.Count("[Physics2D]: no physics world is installed"), 1);

  // Installed late, the world takes in what already exists.
  PhysicsWorld* world = Physics2D::Install(rt);
  EXPECT_EQ(Physics2D::Install(rt), world);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, kAllLayers, hits), 1);
  rt.StepFrames(10);
  // The plank and the anchor that Pin made for it.
  EXPECT_EQ(world->BodyCount(), 2);
  EXPECT_NEAR(plank.body->Position().y, 0, 0.01f) << "pinned by the joint made before the world";
}
