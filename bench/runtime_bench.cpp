// The whole runtime frame (components, tweens, physics bookkeeping and the Box2D step) on a headless
// board of 10 to 300 planks, against a bare Box2D twin of the same world stepped as often. The target
// is a ratio of at most 1.1.

#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/physics/box2d_twin.h"
#include "tests/support/physics_scenes.h"

namespace {
constexpr int kWarmupFrames = 60;
constexpr int kFrames = 300;
}  // namespace

// One iteration builds a board, warms it, then times kFrames runtime frames and as many twin steps as
// those frames made.
static void BM_RuntimeFrameVsBareBox2D(benchmark::State& state) {
  const int planks = static_cast<int>(state.range(0));
  double runtimeSeconds = 0, twinSeconds = 0;
  int frames = 0;
  for (auto _ : state) {
    testing_support::PhysicsRuntime physics;
    testing_support::Board board = testing_support::BuildMixedBoard(planks);
    physics.rt.StepFrames(kWarmupFrames);
    engine::Box2DTwin twin(*physics.world);
    const int stepsBefore = physics.world->StepCount();
    auto start = std::chrono::steady_clock::now();
    physics.rt.StepFrames(kFrames);
    runtimeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int steps = physics.world->StepCount() - stepsBefore;
    const float dt = physics.rt.clock().FixedDeltaTime();
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) twin.Step(dt);
    twinSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(twin.PoseHash());
    benchmark::DoNotOptimize(testing_support::HashPoses(board));
    frames += kFrames;
    state.SetIterationTime(runtimeSeconds / frames);
  }
  state.counters["planks"] = planks;
  state.counters["runtime_us/frame"] = 1e6 * runtimeSeconds / frames;
  state.counters["box2d_us/frame"] = 1e6 * twinSeconds / frames;
  state.counters["ratio"] = twinSeconds > 0 ? runtimeSeconds / twinSeconds : 0;
}
BENCHMARK(BM_RuntimeFrameVsBareBox2D)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Arg(300)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMicrosecond);
