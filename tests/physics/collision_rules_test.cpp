/*
 * Drops planks onto a static floor and uses where they end up to tell whether two colliders may
 * touch. The parameterised test sets its rule before the first step, while the live tests change
 * rules on planks already resting there. A collision can be switched off for a pair of colliders
 * or for a pair of layers, and the order within a pair does not matter. A last test does the same
 * for two bodies joined by a hinge.
 */
#include <gtest/gtest.h>

#include "tests/support/physics_scenes.h"

using namespace engine;
using namespace testing_support;

namespace {

// A plank dropped onto a static floor: it rests on it when the two collide and falls through when not.
struct DropCase {
  const char* name;
  int floorLayer;
  // Called once both colliders exist and before any step. A plain function pointer is enough
  // because the lambdas capture nothing.
  void (*rules)(Collider2D* floor, Collider2D* plank);
  bool collides;
};

class CollisionRules : public ::testing::TestWithParam<DropCase> {
 protected:
  PhysicsRuntime physics;
};

// The floor gets no rigid body, which makes it static. It is centred on the origin, so its top
// lies at 0.5.
GameObject* MakeFloor(int layer) {
  GameObject* floor = GameObject::Create("floor");
  floor->SetLayer(layer);
  floor->AddComponent<BoxCollider2D>()->SetSize({10, 1});
  return floor;
}

}  // namespace

TEST_P(CollisionRules, DecideWhetherAPlankRestsOnTheFloor) {
  const DropCase& c = GetParam();
  auto* floor = MakeFloor(c.floorLayer)->GetComponent<BoxCollider2D>();
  Plank plank = MakeBoxPlank({0, 2}, {1, 1});
  c.rules(floor, plank.collider);
  physics.rt.StepFrames(120);
  // At rest the plank's centre is at 0.5 for the floor's top plus 0.5 for half its own height,
  // which is 1.0. Without a collision, two seconds of falling take it far below -2.
  if (c.collides)
    EXPECT_NEAR(plank.body->Position().y, 1.0f, 0.03f);
  else
    EXPECT_LT(plank.body->Position().y, -2);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Drops, CollisionRules,
    ::testing::Values(DropCase{"SameLayer", kPlankLayer, [](Collider2D*, Collider2D*) {}, true},
                      DropCase{"PairIgnored", kPlankLayer,
                               [](Collider2D* a, Collider2D* b) { Physics2D::IgnoreCollision(a, b); }, false},
                      DropCase{"PairIgnoredThenRestored", kPlankLayer,
                               [](Collider2D* a, Collider2D* b) {
                                 Physics2D::IgnoreCollision(a, b, true);
                                 // Restores the pair with its arguments swapped, so the test
                                 // passes only if the order is ignored.
                                 Physics2D::IgnoreCollision(b, a, false);
                               },
                               true},
                      DropCase{"LayersKeptApart", 10,
                               [](Collider2D*, Collider2D*) { Physics2D::SetLayerCollision(10, kPlankLayer, false); },
                               false},
                      DropCase{"OtherLayersKeptApart", 10,
                               [](Collider2D*, Collider2D*) { Physics2D::SetLayerCollision(kPlankLayer, 12, false); },
                               true},
                      DropCase{"PlankMovedToASeparatedLayer", kPlankLayer,
                               [](Collider2D*, Collider2D* plank) {
                                 // The floor stays on the plank layer. Separating that layer from
                                 // layer 3 has no effect on the pair until the plank itself moves
                                 // to layer 3.
                                 Physics2D::SetLayerCollision(kPlankLayer, 3, false);
                                 plank->gameObject()->SetLayer(3);
                               },
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CollisionRulesLive, ChangingTheRulesWhileTouchingTakesEffectAtTheNextStep) {
  PhysicsRuntime physics;
  auto* floor = MakeFloor(kPlankLayer)->GetComponent<BoxCollider2D>();
  Plank plank = MakeBoxPlank({0, 2}, {1, 1});
  physics.rt.StepFrames(90);
  ASSERT_NEAR(plank.body->Position().y, 1.0f, 0.03f);

  Physics2D::IgnoreCollision(floor, plank.collider);
  EXPECT_TRUE(Physics2D::GetIgnoreCollision(plank.collider, floor));
  physics.rt.StepFrames(30);
  // Being under the resting height of 1.0 by this much means the plank is sinking through the
  // floor.
  EXPECT_LT(plank.body->Position().y, 0.5f);

  // A layer change is picked up without any call: the floor stops a second plank, then lets it go.
  Physics2D::IgnoreCollision(floor, plank.collider, false);
  // This plank was never part of the ignored pair, and x = 3 is still above the floor, which
  // reaches from -5 to 5.
  Plank second = MakeBoxPlank({3, 2}, {1, 1});
  physics.rt.StepFrames(90);
  ASSERT_NEAR(second.body->Position().y, 1.0f, 0.03f);
  // Both colliders are still on the plank layer here, so this rule starts to matter with the
  // SetLayer call below.
  Physics2D::SetLayerCollision(kPlankLayer, 4, false);
  EXPECT_FALSE(Physics2D::GetLayerCollision(4, kPlankLayer));
  second.object->SetLayer(4);
  physics.rt.StepFrames(30);
  EXPECT_LT(second.body->Position().y, 0.5f);
}

TEST(CollisionRulesLive, BodiesJoinedByAHingeDoNotCollideUnlessAsked) {
  PhysicsRuntime physics;
  // Two overlapping planks hinged together: with collision they push apart, without they stay.
  for (bool enableCollision : {false, true}) {
    Plank a = MakeBoxPlank({0, 0}, {2, 2});
    Plank b = MakeBoxPlank({0.5f, 0}, {2, 2});
    // Gravity is off so that contact between the planks is the one thing that can move them.
    a.body->SetGravityScale(0);
    b.body->SetGravityScale(0);
    auto* hinge = a.object->AddComponent<HingeJoint2D>();
    hinge->SetConnectedBody(b.body);
    hinge->SetEnableCollision(enableCollision);
    physics.rt.StepFrames(30);
    // The hinge holds the planks together at one point, so contact that pushes them apart shows up
    // mainly as one turning against the other.
    float turned = std::fabs(b.body->Rotation() - a.body->Rotation());
    if (enableCollision)
      EXPECT_GT(turned, 0.1f);
    else
      EXPECT_LT(turned, 0.01f);
    Destroy(a.object);
    Destroy(b.object);
    // Lets the destruction take effect before the next pair is built in the same place, where
    // leftovers would collide with it.
    physics.rt.Step();
  }
}
