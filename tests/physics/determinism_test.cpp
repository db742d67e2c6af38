#include <gtest/gtest.h>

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
