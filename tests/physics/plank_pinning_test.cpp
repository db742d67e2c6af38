/*
 * Pins planks with hinge joints and checks that they hold, swing or fall according to how many
 * pins are left. Pin ties a plank's body to an anchor at a world position, and stepping the
 * runtime lets gravity, torque and the joints act. The tests then read the pose from the body or
 * its transform, or wait for a trigger box below to report the plank. Joints are also switched
 * off, moved, restored and destroyed while the world runs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/physics_scenes.h"

using namespace engine;
using namespace testing_support;

namespace {

struct PlankPinning : ::testing::Test {
  PhysicsRuntime physics;
};

}  // namespace

TEST_F(PlankPinning, TwoPinsHoldADynamicPlankInPlace) {
  Plank plank = MakeBoxPlank({0, 0}, {4, 0.5f});
  Pin(plank.body, {-1.5f, 0});
  Pin(plank.body, {1.5f, 0});
  // A single pin would let this torque spin the plank; two pins at different points block turning
  // as well as falling.
  plank.body->AddTorque(50);
  physics.rt.StepFrames(180);
  // Shows that physics really ran, since a plank that was never stepped would pass the checks
  // below too.
  EXPECT_GT(physics.world->StepCount(), 150);
  EXPECT_NEAR(plank.body->Position().x, 0, 0.01f);
  EXPECT_NEAR(plank.body->Position().y, 0, 0.01f);
  EXPECT_NEAR(plank.body->Rotation(), 0, 0.5f);
  EXPECT_NEAR(plank.object->transform().Position().y, 0, 0.01f);
}

TEST_F(PlankPinning, OnePinSwingsAndComesToRestHangingBelowThePivot) {
  Plank plank = MakeBoxPlank({0, 0}, {4, 0.5f});
  // Damping makes the swing die out within the 1200 frames stepped below.
  plank.body->SetAngularDamping(1.5f);
  Pin(plank.body, {-1.5f, 0});
  physics.rt.StepFrames(30);
  EXPECT_LT(plank.body->Rotation(), -5) << "the free end drops, turning clockwise";
  physics.rt.StepFrames(1200);
  Vec2 c = plank.body->Position();
  // The pivot is 1.5 from the plank's centre, so at rest the centre hangs straight below it:
  // (-1.5, 0 - 1.5).
  EXPECT_NEAR(c.x, -1.5f, 0.05f);
  EXPECT_NEAR(c.y, -1.5f, 0.05f);
  EXPECT_LT(std::fabs(plank.body->AngularVelocity()), 1.0f);
  // The transform is what the game draws; it follows the body.
  EXPECT_NEAR(plank.object->transform().Position().y, c.y, 1e-4f);
  EXPECT_NEAR(std::fabs(plank.object->transform().Rotation().ZDegrees()), 90, 1.0f);
}

TEST_F(PlankPinning, AFreePlankFallsIntoTheCatcherWhichReportsEnterThenLeave) {
  BoxCollider2D* catcher = MakeTriggerBox({0, -8}, {20, 1});
  auto* log = catcher->gameObject()->AddComponent<TriggerLog>();
  Plank plank = MakeBoxPlank({0, 0}, {4, 0.5f});
  CircleCollider2D* hole = AddPlankHole(plank, {1.5f, 0});

  // The catcher's top edge is at -7.5 and the plank is 0.25 thick on each side of its centre, so
  // the first touch comes with the centre near -7.25, if the plank falls level.
  ASSERT_TRUE(physics.rt.StepUntil([&] { return !log->entered.empty(); }, 240));
  EXPECT_LT(plank.body->Position().y, -6);
  // The hole marker can cross the edge slightly later than the plank, so it gets two more frames.
  physics.rt.StepFrames(2);
  ASSERT_EQ(log->entered.size(), 2u) << "the plank and its hole marker";
  for (Collider2D* other : log->entered) {
    EXPECT_TRUE(other == plank.collider || other == hole);
    EXPECT_EQ(other->AttachedRigidbody(), plank.body);
  }
  EXPECT_TRUE(log->exited.empty());

  // Both colliders have to leave. That happens once the plank is wholly under the catcher's lower
  // edge at -8.5, and neither may enter a second time.
  ASSERT_TRUE(physics.rt.StepUntil([&] { return log->exited.size() == 2; }, 240));
  EXPECT_LT(plank.body->Position().y, -8.5f);
  EXPECT_EQ(log->entered.size(), 2u);
}

// What lets go of a plank pinned at its centre: the joint switched off, or the anchor's simulation.
struct Release {
  const char* name;
  void (*release)(HingeJoint2D*);
  void (*restore)(HingeJoint2D*);
};

class JointRelease : public ::testing::TestWithParam<Release> {
 protected:
  PhysicsRuntime physics;
};

TEST_P(JointRelease, ReleasesTheBodyAndPinsItAgainWhereTheAnchorIsThen) {
  Plank plank = MakeBoxPlank({0, 0}, {4, 0.5f});
  HingeJoint2D* joint = Pin(plank.body, {0, 0});
  physics.rt.StepFrames(60);
  EXPECT_NEAR(plank.body->Position().y, 0, 0.01f);
  // Confirms that the joint was really holding the plank, so the fall below is due to the release.
  EXPECT_TRUE(joint->IsInSimulation());

  GetParam().release(joint);
  physics.rt.StepFrames(30);
  float fallen = plank.body->Position().y;
  EXPECT_LT(fallen, -1);

  // Moved to the plank by code, the anchor pins the plank where it now is.
  joint->transform()->SetPosition({plank.body->Position().x, fallen, 0});
  // Restored after the anchor has moved, the joint must take the anchor's present place. Had it
  // kept the old one, it would pull the plank back up towards 0 and the last check would fail.
  GetParam().restore(joint);
  // Clears the speed gained in the fall, so that the restored pin only has to hold the plank's
  // weight.
  plank.body->SetVelocity({0, 0});
  physics.rt.StepFrames(60);
  EXPECT_NEAR(plank.body->Position().y, fallen, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Pins, JointRelease,
    ::testing::Values(Release{"JointOff", [](HingeJoint2D* j) { j->SetEnabled(false); },
                              [](HingeJoint2D* j) { j->SetEnabled(true); }},
                      Release{"AnchorUnsimulated",
                              [](HingeJoint2D* j) { j->GetComponent<Rigidbody2D>()->SetSimulated(false); },
                              [](HingeJoint2D* j) { j->GetComponent<Rigidbody2D>()->SetSimulated(true); }},
                      Release{"AnchorDeactivated", [](HingeJoint2D* j) { j->gameObject()->SetActive(false); },
                              [](HingeJoint2D* j) { j->gameObject()->SetActive(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlankPinning, AJointPinsToTheWorldWithoutAConnectedBodyAndWarnsWithoutItsOwnBody) {
  Plank plank = MakeBoxPlank({0, 0}, {4, 0.5f});
  // This joint sits on the plank itself and has no connected body, so it ties the plank to a fixed
  // point of the world.
  plank.object->AddComponent<HingeJoint2D>()->SetAnchor({0, 0});
  LogCapture logs;
  GameObject* bodiless = GameObject::Create("bodiless");
  bodiless->AddComponent<HingeJoint2D>();
  physics.rt.StepFrames(60);
  EXPECT_NEAR(plank.body->Position().y, 0, 0.01f);
  // Sixty frames pass with the body still missing, but the warning is given once.
  EXPECT_EQ(logs.Count("[HingeJoint2D]: bodiless has no Rigidbody2D to pin"), 1);
}

TEST_F(PlankPinning, DestroyingThePlankTakesItsJointOutAndLeavesTheAnchorAlone) {
  Plank plank = MakeBoxPlank({0, 0}, {4, 0.5f});
  HingeJoint2D* joint = Pin(plank.body, {0, 0});
  physics.rt.StepFrames(5);
  Destroy(plank.object);
  physics.rt.StepFrames(5);
  EXPECT_FALSE(joint->IsInSimulation());
  // The joint must let go of the destroyed body and not keep a pointer to it.
  EXPECT_EQ(joint->ConnectedBody(), nullptr);
  // The one body left is the anchor's.
  EXPECT_EQ(physics.world->BodyCount(), 1);
}

TEST_F(PlankPinning, LosingPinsOneByOneGoesFromFixedToSwingingToFalling) {
  BoxCollider2D* catcher = MakeTriggerBox({0, -12}, {30, 1});
  auto* log = catcher->gameObject()->AddComponent<TriggerLog>();
  Plank plank = MakeBoxPlank({0, 0}, {5, 0.5f});
  plank.body->SetBodyType(RigidbodyType2D::Kinematic);
  HingeJoint2D* pins[] = {Pin(plank.body, {-2, 0}), Pin(plank.body, {0, 0}), Pin(plank.body, {2, 0})};
  physics.rt.StepFrames(30);

  pins[2]->SetEnabled(false);  // two left: still kinematic, still fixed
  physics.rt.StepFrames(30);
  // Exact equality is possible because the solver does not move a kinematic body, with or without
  // pins.
  EXPECT_EQ(plank.body->Position(), Vec2{});

  pins[1]->SetEnabled(false);  // one left: dynamic, pushed to swing about the last pin
  plank.body->SetBodyType(RigidbodyType2D::Dynamic);
  plank.body->AddTorque(100);
  physics.rt.StepFrames(20);
  EXPECT_GT(std::fabs(plank.body->AngularVelocity()), 10);
  // The pin at (-2, 0) is 2 from the plank's centre. However far the plank has turned, that
  // distance must hold.
  EXPECT_NEAR(Vec2::Distance(plank.body->Position(), {-2, 0}), 2, 0.02f) << "turning about the pin";

  pins[0]->SetEnabled(false);  // none: it falls into the catcher
  ASSERT_TRUE(physics.rt.StepUntil([&] { return !log->entered.empty(); }, 180));
  EXPECT_EQ(log->entered.front()->AttachedRigidbody(), plank.body);
}

TEST_F(PlankPinning, TurningAPinnedPlankByCodeAboutItsPivotKeepsItPinnedThere) {
  Plank plank = MakeBoxPlank({0, 0}, {4, 0.5f});
  plank.body->SetAngularDamping(3);
  Pin(plank.body, {-1.5f, 0});
  // Ten seconds with strong damping let the plank come to rest before its angle is taken as the
  // reference.
  physics.rt.StepFrames(600);
  float resting = plank.body->Rotation();
  // As the game turns a plank into line for a second screw: small turns of the transform by code.
  for (int i = 0; i < 20; ++i) plank.object->transform().RotateAroundZ({-1.5f, 0, 0}, 1.5f);
  // Twenty turns of 1.5 degrees make 30. One step hands the new pose to the body, and stopping
  // after one leaves gravity little time to swing it back.
  physics.rt.Step();
  EXPECT_NEAR(plank.body->Rotation(), resting + 30, 0.5f);
  Vec2 pivotToCentre = plank.body->Position() - Vec2{-1.5f, 0};
  EXPECT_NEAR(pivotToCentre.Length(), 1.5f, 0.01f);
  // The pivot lies on the plank's long axis, to the left of its centre, so the line from pivot to
  // centre has the plank's own angle. From rest at -90 the turn gives -60, with the centre near
  // (-0.75, -1.3).
  EXPECT_NEAR(std::atan2(pivotToCentre.y, pivotToCentre.x) * kRad2Deg, resting + 30, 0.5f);
  // Pins take world positions, so the offset along the plank is rotated first. At -60 degrees,
  // (1.5, 0) becomes about (0.75, -1.3).
  Pin(plank.body, plank.body->Position() + Vec2{1.5f, 0}.Rotated(plank.body->Rotation()));
  physics.rt.StepFrames(120);
  EXPECT_NEAR(plank.body->Rotation(), resting + 30, 0.5f) << "held by the second pin where it was turned to";
}
