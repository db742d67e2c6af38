// The whole runtime frame (components, tweens, physics bookkeeping and the Box2D step) on a headless
// board of 10 to 300 planks, against a bare Box2D twin that follows the same world from its start
// and makes the same changes and steps. The target is a ratio of at most 1.1.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>

#include "engine/physics/box2d_twin.h"
#include "tests/support/physics_scenes.h"

namespace {
constexpr int kRuntimeWarmupFrames = 60;
constexpr int kRuntimeFrames = 300;
}  // namespace

// One iteration builds a board with its twin, warms both, then times kRuntimeFrames runtime frames and
// after them the twin's share of each of those frames. Every iteration plays the same frames bit
// for bit, so each frame's fastest time over the iterations is its cost with the machine's other
// work left out: the ratio and the per-frame figures are sums of those. The means keep everything in.
static void BM_RuntimeFrameVsBareBox2D(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int planks = static_cast<int>(state.range(0));
  std::vector<double> runtimeBest(kRuntimeFrames, std::numeric_limits<double>::infinity()), twinBest = runtimeBest;
  double runtimeSeconds = 0, twinSeconds = 0;
  int frames = 0, steps = 0, awake = 0;
  for (auto _ : state) {
    testing_support::PhysicsRuntime physics;
    engine::Box2DTwin twin(*physics.world);
    testing_support::Board board = testing_support::BuildMixedBoard(planks);
    physics.rt.StepFrames(kRuntimeWarmupFrames);
    twin.CatchUp();
    double iterationSeconds = 0;
    // The runtime plays all its frames first and the twin then replays them: a twin step made right
    // after the runtime's step of the same frame repeats the very same work on a processor that has
    // just done it, and ran up to 20% faster than it does on its own.
    int stepsBefore[kRuntimeFrames + 1];
    for (int f = 0; f < kRuntimeFrames; ++f) {
      stepsBefore[f] = physics.world->StepCount();
      auto start = Clock::now();
      physics.rt.Step();
      auto end = Clock::now();
      const double runtime = std::chrono::duration<double>(end - start).count();
      runtimeBest[f] = std::min(runtimeBest[f], runtime);
      iterationSeconds += runtime;
    }
    stepsBefore[kRuntimeFrames] = physics.world->StepCount();
    for (int f = 0; f < kRuntimeFrames; ++f) {
      auto start = Clock::now();
      for (int n = stepsBefore[f]; n < stepsBefore[f + 1]; ++n) twin.Step();
      auto end = Clock::now();
      steps += stepsBefore[f + 1] - stepsBefore[f];
      const double bare = std::chrono::duration<double>(end - start).count();
      twinBest[f] = std::min(twinBest[f], bare);
      twinSeconds += bare;
    }
    twin.CatchUp();
    if (twin.StateHash() != engine::Box2DTwin::StateHash(*physics.world)) {
      state.SkipWithError("the twin and the runtime's world parted");
      return;
    }
    awake = twin.AwakeBodyCount();
    benchmark::DoNotOptimize(testing_support::HashPoses(board));
    runtimeSeconds += iterationSeconds;
    frames += kRuntimeFrames;
    state.SetIterationTime(iterationSeconds / kRuntimeFrames);
  }
  double runtimeBestSum = 0, twinBestSum = 0;
  for (int f = 0; f < kRuntimeFrames; ++f) {
    runtimeBestSum += runtimeBest[f];
    twinBestSum += twinBest[f];
  }
  state.counters["planks"] = planks;
  state.counters["awake_bodies"] = awake;
  state.counters["steps/frame"] = static_cast<double>(steps) / frames;
  state.counters["runtime_us/frame"] = 1e6 * runtimeBestSum / kRuntimeFrames;
  state.counters["box2d_us/frame"] = 1e6 * twinBestSum / kRuntimeFrames;
  state.counters["ratio"] = twinBestSum > 0 ? runtimeBestSum / twinBestSum : 0;
  state.counters["runtime_mean_us"] = 1e6 * runtimeSeconds / frames;
  state.counters["box2d_mean_us"] = 1e6 * twinSeconds / frames;
}
BENCHMARK(BM_RuntimeFrameVsBareBox2D)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Arg(300)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMicrosecond);
