/*
 * Checks 3D ray picking against sphere colliders. The fixture shoots rays along +z through a
 * chosen x and y, and the tests compare the hit it fills in with positions worked out from the
 * spheres' centres, radii and transforms.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics3d.h"
#include "engine/physics/sphere_collider3d.h"
#include "tests/support/physics_scenes.h"

using namespace engine;
using namespace testing_support;

namespace {

SphereCollider3D* MakeSphere(Vec3 at, float radius, int layer = 0) {
  GameObject* g = GameObject::Create("sphere");
  g->SetLayer(layer);
  g->transform().SetPosition(at);
  auto* s = g->AddComponent<SphereCollider3D>();
  s->SetRadius(radius);
  return s;
}

struct Raycast3D : ::testing::Test {
  PhysicsRuntime physics;
  RaycastHit3D hit;
  // The camera looks along +z from z = -10, so picking rays are parallel to z.
  bool Pick(Vec2 at, uint32_t mask = kAllLayers, float maxDistance = 100) {
    return Physics3D::Raycast({at.x, at.y, -10}, {0, 0, 1}, hit, maxDistance, mask);
  }
};

}  // namespace

TEST_F(Raycast3D, PicksTheNearestSphereOnTheMaskedLayers) {
  SphereCollider3D* far = MakeSphere({0, 0, 2}, 0.5f, 1);
  SphereCollider3D* near = MakeSphere({0.2f, 0, 0}, 0.5f, 2);
  // Closer to the camera than the others, but at x = 3 it is out of the ray's way.
  MakeSphere({3, 0, -5}, 0.5f);
  ASSERT_TRUE(Pick({0, 0}));
  EXPECT_EQ(hit.collider, near);
  // The ray passes 0.2 beside the centre, so it meets the surface at z = -sqrt(0.5² - 0.2²), about
  // -0.458, some 9.54 from its start.
  EXPECT_NEAR(hit.point.z, -std::sqrt(0.25f - 0.04f), 1e-4f);
  EXPECT_NEAR(hit.distance, hit.point.z + 10, 1e-4f);
  ASSERT_TRUE(Pick({0, 0}, LayerBit(1)));
  EXPECT_EQ(hit.collider, far);
  near->SetEnabled(false);
  ASSERT_TRUE(Pick({0, 0}));
  EXPECT_EQ(hit.collider, far);
  EXPECT_FALSE(Pick({0, 0}, kAllLayers, 11)) << "the far sphere starts 11.5 away";
  EXPECT_FALSE(Pick({1.5f, 0}));
}

TEST_F(Raycast3D, FollowsTheObjectsTransformAndIgnoresASphereItStartsIn) {
  SphereCollider3D* s = MakeSphere({0, 0, 0}, 0.5f);
  s->SetCenter({1, 0, 0});
  s->transform()->SetLocalScale({2, 2, 2});
  // The scale applies to the centre offset and the radius: centre x = 2, radius 1, so the sphere
  // spans x = 1 to 3.
  ASSERT_TRUE(Pick({2.9f, 0}));
  EXPECT_NEAR(s->WorldRadius(), 1, 1e-6f);
  EXPECT_FALSE(Physics3D::Raycast({2, 0, 0}, {0, 0, 1}, hit, 100, kAllLayers));
  Destroy(s->gameObject());
  physics.rt.Step();
  EXPECT_FALSE(Pick({2, 0}));
}
