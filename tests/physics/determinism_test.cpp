#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/physics/box2d_twin.h"
#include "engine/physics/physics_world_impl.h"
#include "tests/support/physics_scenes.h"

using namespace engine;
using namespace testing_support;

namespace {

// Builds the shared board in a fresh runtime and steps it; answers the pose hash at each checkpoint.
std::vector<uint64_t> RunBoard(int frames, int every) {
  PhysicsRuntime physics;
  Board board = BuildMixedBoard();
  std::vector<uint64_t> hashes;
  for (int f = 1; f <= frames; ++f) {
    physics.rt.Step();
    if (f % every == 0) hashes.push_back(HashPoses(board));
  }
  return hashes;
}

}  // namespace

TEST(Determinism, TheSameBoardSteppedTheSameWayEndsInTheSamePoses) {
  std::vector<uint64_t> first = RunBoard(300, 50);
  std::vector<uint64_t> second = RunBoard(300, 50);
  EXPECT_EQ(first, second);
  // The board does move, so equal hashes mean something.
  EXPECT_NE(first.front(), first.back());
}

// Our world adds bookkeeping around Box2D, never behaviour: a bare Box2D twin that follows it from its
// start, making the same changes and steps, stays bit-identical to it (poses, velocities, sleep and
// contacts), on boards small and large.
TEST(Determinism, TheRuntimeStepsABoardExactlyAsBareBox2DDoes) {
  for (int planks : {10, 30, 100, 300}) {
    PhysicsRuntime physics;
    Box2DTwin twin(*physics.world);
    ASSERT_TRUE(twin.Following());
    BuildMixedBoard(planks);
    int awakeSeen = 0;
    for (int frame = 1; frame <= 240; ++frame) {
      physics.rt.Step();
      twin.CatchUp();
      if (frame % 40 != 0) continue;
      ASSERT_EQ(twin.StateHash(), Box2DTwin::StateHash(*physics.world)) << planks << " planks, frame " << frame;
      ASSERT_EQ(twin.AwakeBodyCount(), Box2DTwin::AwakeBodyCount(*physics.world));
      awakeSeen = std::max(awakeSeen, twin.AwakeBodyCount());
    }
    EXPECT_EQ(twin.BodyCount(), physics.world->impl().world.GetBodyCount());
    EXPECT_GT(awakeSeen, planks / 3) << "the free and swinging planks move";
    EXPECT_GT(physics.world->impl().world.GetContactCount(), 0) << "and touch";
  }
}

// The twin keeps up with what game code does to a running board, not only with the steps.
TEST(Determinism, TheTwinMakesEveryChangeTheGameMakesMidRun) {
  PhysicsRuntime physics;
  Box2DTwin twin(*physics.world);
  Board board = BuildMixedBoard(30);
  struct Change {
    int frame;
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {20, "impulse", [&] { board.planks[2].body->AddForce({30, 40}, ForceMode2D::Impulse); }},
      {25, "force", [&] { board.planks[4].body->AddForce({0, 200}); }},
      {30, "teleport", [&] { board.planks[8].object->transform().SetPosition({2, 12, 0}); }},
      {35, "kinematic move",
       [&] { board.planks[0].body->MovePosition(board.planks[0].body->Position() + Vec2{0.2f, 0}); }},
      {40, "layer", [&] { board.planks[5].object->SetLayer(kPlankHoleLayer); }},
      {45, "pin off", [&] { board.planks[1].body->SetBodyType(RigidbodyType2D::Dynamic); }},
      {50, "collider off", [&] { board.planks[7].collider->SetEnabled(false); }},
      {55, "collider on", [&] { board.planks[7].collider->SetEnabled(true); }},
      {60, "collide again",
       [&] { Physics2D::IgnoreCollision(board.planks[0].collider, board.planks[2].collider, false); }},
      {65, "layers apart", [&] { Physics2D::SetLayerCollision(kPlankLayer, 0, false); }},
      {70, "friction", [&] { board.planks[10].collider->SetFriction(0.9f); }},
      {75, "velocity", [&] { board.planks[13].body->SetVelocity({-3, 5}); }},
      {80, "destroyed", [&] { Destroy(board.planks[14].object); }},
      {85, "gravity", [&] { Physics2D::SetGravity({1, -5}); }},
      {90, "asleep", [&] { board.planks[16].body->Sleep(); }},
      {95, "new plank", [&] { MakeBoxPlank({0, 14}, {2, 0.5f}); }},
  };
  for (int frame = 1; frame <= 150; ++frame) {
    for (const Change& c : changes)
      if (c.frame == frame) c.make();
    physics.rt.Step();
    twin.CatchUp();
    ASSERT_EQ(twin.StateHash(), Box2DTwin::StateHash(*physics.world)) << "frame " << frame;
  }
  EXPECT_EQ(twin.BodyCount(), physics.world->impl().world.GetBodyCount());
}

TEST(Determinism, ATwinOnlyFollowsAWorldFromItsStart) {
  PhysicsRuntime physics;
  BuildMixedBoard(10);
  physics.rt.StepFrames(2);
  Box2DTwin late(*physics.world);
  EXPECT_FALSE(late.Following());
  EXPECT_FALSE(late.Step());
}
