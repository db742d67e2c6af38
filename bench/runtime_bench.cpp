// The whole runtime frame (components, tweens, physics bookkeeping and the Box2D step) on a headless
// board of 10 to 300 planks, against a bare Box2D twin that follows the same world from its start
// and makes the same changes and steps. The target is a ratio of at most 1.1.

#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/physics/box2d_twin.h"
#include "tests/support/physics_scenes.h"

namespace {
constexpr int kWarmupFrames = 60;
constexpr int kFrames = 300;
}  // namespace

// One iteration builds a board with its twin, warms both, then times kFrames runtime frames, each
// followed by the twin's share of that frame, so that a busy machine slows both alike.
static void BM_RuntimeFrameVsBareBox2D(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int planks = static_cast<int>(state.range(0));
  double runtimeSeconds = 0, twinSeconds = 0;
  int frames = 0, steps = 0, awake = 0;
  for (auto _ : state) {
    testing_support::PhysicsRuntime physics;
    engine::Box2DTwin twin(*physics.world);
    testing_support::Board board = testing_support::BuildMixedBoard(planks);
    physics.rt.StepFrames(kWarmupFrames);
    twin.CatchUp();
    for (int f = 0; f < kFrames; ++f) {
      auto start = Clock::now();
      physics.rt.Step();
      auto between = Clock::now();
      while (twin.Step()) ++steps;
      auto end = Clock::now();
      runtimeSeconds += std::chrono::duration<double>(between - start).count();
      twinSeconds += std::chrono::duration<double>(end - between).count();
    }
    if (twin.StateHash() != engine::Box2DTwin::StateHash(*physics.world)) {
      state.SkipWithError("the twin and the runtime's world parted");
      return;
    }
    awake = twin.AwakeBodyCount();
    benchmark::DoNotOptimize(testing_support::HashPoses(board));
    frames += kFrames;
    state.SetIterationTime(runtimeSeconds / frames);
  }
  state.counters["planks"] = planks;
  state.counters["awake_bodies"] = awake;
  state.counters["steps/frame"] = static_cast<double>(steps) / frames;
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
