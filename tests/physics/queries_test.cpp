/*
 * Checks the 2D point and circle queries, first on three stacked colliders and then on concave
 * planks. The fixture's tests query its colliders by layer mask while switching them off, moving
 * them and reusing one result list. The list overloads return the number of hits and refill the
 * list nearest first; the overload without a list gives the nearest collider or null. The
 * parameterized suite asks both the collider and the world about the same point, and the two must
 * agree.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/physics_scenes.h"

using namespace engine;
using namespace testing_support;

namespace {

// Three colliders over the origin at different depths: a plank (layer 9), a hole trigger on it
// (layer 11) and a static board (layer 0).
struct Queries : ::testing::Test {
  PhysicsRuntime physics;
  Plank plank;
  CircleCollider2D* hole = nullptr;
  BoxCollider2D* board = nullptr;
  std::vector<Collider2D*> hits;

  void SetUp() override {
    plank = MakeBoxPlank({0, 0}, {4, 1});
    plank.body->SetBodyType(RigidbodyType2D::Kinematic);
    // Depth decides the order of the hits: the plank at z = -0.01 comes before the board at z = 1.
    plank.object->transform().SetLocalPosition({0, 0, -0.01f});
    hole = AddPlankHole(plank, {0, 0}, 0.2f);
    GameObject* b = GameObject::Create("board");
    b->transform().SetPosition({0, 0, 1});
    board = b->AddComponent<BoxCollider2D>();
    board->SetSize({20, 20});
  }
};

// Bits 9 and 11: 512 + 2048 = 2560. The first test asserts that this matches the layer constants.
constexpr uint32_t kPlanksAndHoles = 2560;

}  // namespace

TEST_F(Queries, LayerMasksPickTheLayersAndTriggersCountNearestFirst) {
  ASSERT_EQ(kPlanksAndHoles, LayerBit(kPlankLayer) | LayerBit(kPlankHoleLayer));
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, kAllLayers, hits), 3);
  EXPECT_EQ(hits, (std::vector<Collider2D*>{hole, plank.collider, board}));
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, kPlanksAndHoles, hits), 2);
  EXPECT_EQ(hits, (std::vector<Collider2D*>{hole, plank.collider}));
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, LayerBit(0), hits), 1);
  EXPECT_EQ(hits.front(), board);
  // x = 1.5 is inside the plank's half length of 2 but outside the hole's radius of 0.2.
  EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0}, kPlanksAndHoles, hits), 1);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, kPlanksAndHoles), hole);
  EXPECT_EQ(Physics2D::OverlapPoint({5, 5}, kPlanksAndHoles), nullptr);

  // A circle reaching the hole's rim from outside the plank's end.
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0.65f}, 0.1f, kPlanksAndHoles, hits), 0);
  // The plank's edge is at y = 0.5 and the hole's rim at 0.2. From y = 0.65 a radius of 0.1 stops
  // at 0.55 and misses, while 0.2 reaches 0.45 and touches the plank alone.
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0.65f}, 0.2f, kPlanksAndHoles, hits), 1);
  EXPECT_EQ(hits.front(), plank.collider);
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0.3f}, 0.15f, kPlanksAndHoles, hits), 2);
}

TEST_F(Queries, UnsimulatedDisabledAndInactiveCollidersAreNotFound) {
  // The hole goes with the plank's body, so ending its simulation hides both.
  plank.body->SetSimulated(false);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, kPlanksAndHoles, hits), 0);
  EXPECT_FALSE(plank.collider->OverlapPoint({0, 0}));
  plank.body->SetSimulated(true);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, kPlanksAndHoles, hits), 2);
  EXPECT_TRUE(plank.collider->OverlapPoint({0, 0}));

  hole->SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, kPlanksAndHoles, hits), 1);
  // Deactivated before the component is enabled again, so the count of 1 now rests on the inactive
  // object alone.
  hole->gameObject()->SetActive(false);
  hole->SetEnabled(true);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, kPlanksAndHoles, hits), 1);
  hole->gameObject()->SetActive(true);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, kPlanksAndHoles, hits), 2);
  plank.object->SetActive(false);
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 3, kAllLayers, hits), 1);
}

TEST_F(Queries, ResultsFollowBodiesMovedByPhysicsAndByCode) {
  plank.body->SetBodyType(RigidbodyType2D::Dynamic);
  physics.rt.StepFrames(60);  // about 5 units down
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, kPlanksAndHoles, hits), 0);
  EXPECT_EQ(Physics2D::OverlapPoint(plank.body->Position(), kPlanksAndHoles, hits), 2);
  // No step runs between this move and the query, so the query itself has to see the new position.
  plank.object->transform().SetPosition({6, 6, 0});
  EXPECT_EQ(Physics2D::OverlapPoint({6, 6}, kPlanksAndHoles, hits), 2);
  Bounds2D b = plank.collider->Bounds();
  EXPECT_NEAR(b.Center().x, 6, 1e-4f);
  EXPECT_NEAR(b.Size().x, 4, 0.05f);
  EXPECT_NEAR(b.Size().y, 1, 0.05f);
}

TEST_F(Queries, RefillTheCallersListWithoutGrowingIt) {
  // Three hits fit in 16 slots, so the storage must stay where it is. Appending instead of
  // refilling would collect 20 * 3 = 60 entries.
  hits.reserve(16);
  const Collider2D* const* storage = hits.data();
  for (int i = 0; i < 10; ++i) {
    Physics2D::OverlapPoint({0, 0}, kAllLayers, hits);
    Physics2D::OverlapCircle({0, 0}, 1, kAllLayers, hits);
  }
  EXPECT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits.data(), storage);
}

// Points tested against concave planks: inside a notch misses, inside an arm hits.
struct ShapePoint {
  // Becomes the suffix of the test's name, so it must be unique within the suite.
  const char* name;
  std::vector<Vec2> (*shape)();
  Vec2 point;
  bool inside;
};

class ConcaveShapes : public ::testing::TestWithParam<ShapePoint> {
 protected:
  PhysicsRuntime physics;
};

TEST_P(ConcaveShapes, CoverTheirOwnAreaOnly) {
  const ShapePoint& c = GetParam();
  // Placed, turned and scaled, so that the pieces are mapped through the whole transform.
  Plank plank = MakePolygonPlank({10, 5}, c.shape(), kPlankLayer, 90);
  plank.object->transform().SetLocalScale({2, 2, 1});
  plank.body->SetBodyType(RigidbodyType2D::Kinematic);
  // Scale, turn, then move, as the transform does: {1, 0} grows to {2, 0} and is turned onto the y
  // axis, two units from {10, 5}.
  Vec2 world = Vec2{10, 5} + (c.point * 2).Rotated(90);
  EXPECT_EQ(plank.collider->OverlapPoint(world), c.inside);
  std::vector<Collider2D*> hits;
  EXPECT_EQ(Physics2D::OverlapPoint(world, LayerBit(kPlankLayer), hits), c.inside ? 1 : 0);
  // A concave outline can't be one convex shape, so at least two pieces are expected.
  EXPECT_GE(plank.collider->ShapeCount(), 2);
}

// Each shape has points on both sides of its outline. The star's outside point is only 0.9 from
// the centre, between two spikes, while its inside point is 1.3 away along a spike.
INSTANTIATE_TEST_SUITE_P(
    Points, ConcaveShapes,
    ::testing::Values(
        ShapePoint{"CNotch", CShape, {1.0f, 0}, false}, ShapePoint{"CNotchMouth", CShape, {1.4f, 0.1f}, false},
        ShapePoint{"CUpperArm", CShape, {1.0f, 1.0f}, true}, ShapePoint{"CLowerArm", CShape, {1.2f, -1.2f}, true},
        ShapePoint{"CSpine", CShape, {-1.0f, 0}, true}, ShapePoint{"UNotch", UShape, {0, 1.0f}, false},
        ShapePoint{"UArm", UShape, {1.0f, 1.0f}, true}, ShapePoint{"UBase", UShape, {0, -1.0f}, true},
        ShapePoint{"LCorner", LShape, {1.0f, 1.0f}, false}, ShapePoint{"LArm", LShape, {-1.0f, 1.0f}, true},
        ShapePoint{"EGap", EShape, {1.0f, 0.6f}, false}, ShapePoint{"EMiddleBar", EShape, {0.8f, 0}, true},
        ShapePoint{"PlusCorner", PlusShape, {1.0f, 1.0f}, false}, ShapePoint{"PlusArm", PlusShape, {1.2f, 0}, true},
        ShapePoint{"StarBetweenPoints", [] { return StarShape(); }, {0.529f, 0.728f}, false},
        ShapePoint{"StarPoint", [] { return StarShape(); }, {0, 1.3f}, true}),
    [](const auto& info) { return std::string(info.param.name); });
