// The 2D physics world on a headless board of 30 planks: time per frame, and heap allocations per
// frame once warm (the target is none).

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/alloc_counter.h"
#include "tests/support/physics_scenes.h"

namespace {

constexpr int kFrames = 600;
constexpr int kWarmupFrames = 60;

}  // namespace

// One iteration runs 600 frames of a fresh board; the reported time is per frame.
static void BM_PhysicsBoardFrame(benchmark::State& state) {
  double allocationsPerFrame = 0;
  int bodies = 0;
  for (auto _ : state) {
    testing_support::PhysicsRuntime physics;
    testing_support::Board board = testing_support::BuildMixedBoard(30);
    auto start = std::chrono::steady_clock::now();
    uint64_t warm = 0;
    for (int f = 0; f < kFrames; ++f) {
      if (f == kWarmupFrames) warm = bench::Allocations();
      physics.rt.Step();
    }
    auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    allocationsPerFrame =
        static_cast<double>(bench::Allocations() - warm) / (kFrames - kWarmupFrames);
    bodies = physics.world->BodyCount();
    benchmark::DoNotOptimize(testing_support::HashPoses(board));
    state.SetIterationTime(elapsed / kFrames);
  }
  state.counters["bodies"] = bodies;
  state.counters["allocs_per_frame"] = allocationsPerFrame;
}
// A few boards are enough: each iteration is 600 frames, while the manual time is one frame.
BENCHMARK(BM_PhysicsBoardFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

// A point and a circle query on the same board, as a tap and the no-more-moves watch make them.
static void BM_PhysicsQueries(benchmark::State& state) {
  testing_support::PhysicsRuntime physics;
  testing_support::Board board = testing_support::BuildMixedBoard(30);
  physics.rt.StepFrames(kWarmupFrames);
  std::vector<engine::Collider2D*> hits;
  hits.reserve(64);
  const uint32_t mask =
      engine::LayerBit(testing_support::kPlankLayer) | engine::LayerBit(testing_support::kPlankHoleLayer);
  uint64_t before = bench::Allocations();
  int i = 0;
  for (auto _ : state) {
    engine::Vec2 at = board.planks[i++ % board.planks.size()].body->Position();
    benchmark::DoNotOptimize(engine::Physics2D::OverlapPoint(at, mask, hits));
    benchmark::DoNotOptimize(engine::Physics2D::OverlapCircle(at, 0.3f, mask, hits));
  }
  state.counters["allocs_per_query_pair"] = benchmark::Counter(
      static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsQueries);
