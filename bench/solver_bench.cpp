// The level solver on the shipped stages: the largest few one by one, and the whole set in one go.
// Each should take well under a second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "puzzle/level/level_loader.h"
#include "tools/levelkit/solver.h"

namespace {

// The stage pointer is borrowed: it points into the database held by the same Shipped object, so
// an entry must not outlive that object.
struct ShippedStage {
  std::string name;
  const StageData* stage;
  size_t states;
};

// Keeps the database beside the entries that point into it. The levels must not be added to,
// removed or reloaded once stages is filled, or the pointers would dangle.
struct Shipped {
  LevelDatabase db;
  // Largest search first.
  std::vector<ShippedStage> stages;
};

// The first call loads the database and solves each stage once to learn its search size; later
// calls return the same object. The benchmarks call it ahead of their timed loops, so this work
// stays out of their figures.
const Shipped& Levels() {
  static const Shipped shipped = [] {
    Shipped s;
    LoadLevelDatabase(std::string(SCREWS_SOURCE_DIR) + "/assets/levels/database.json", s.db);
    for (int i = 0; i < s.db.AmountOfLevels(); ++i)
      for (size_t k = 0; k < s.db.levels[i].stages.size(); ++k) {
        const StageData& stage = s.db.levels[i].stages[k];
        // Levels are numbered from 1 and stages from 0 in the label, so i = 0, k = 0 reads "level
        // 1 stage 0".
        s.stages.push_back({"level " + std::to_string(i + 1) + " stage " + std::to_string(k), &stage,
                            levelkit::Solve(stage).statesExplored});
      }
    // A stable sort keeps stages with equal state counts in database order, so a rank names the
    // same stage on each run.
    std::stable_sort(s.stages.begin(), s.stages.end(),
                     [](const ShippedStage& a, const ShippedStage& b) { return a.states > b.states; });
    return s;
  }();
  return shipped;
}

void BM_SolveLargestShippedStage(benchmark::State& state) {
  const auto& stages = Levels().stages;
  size_t rank = static_cast<size_t>(state.range(0));
  if (rank >= stages.size()) {
    state.SkipWithError("no such stage");
    return;
  }
  const ShippedStage& s = stages[rank];
  size_t explored = 0;
  for (auto _ : state) {
    levelkit::SolveResult r = levelkit::Solve(*s.stage);
    if (r.status != levelkit::SolveStatus::Solved) state.SkipWithError("not solved");
    explored = r.statesExplored;
    benchmark::DoNotOptimize(r);
  }
  state.SetLabel(s.name);
  state.counters["states"] = static_cast<double>(explored);
}
BENCHMARK(BM_SolveLargestShippedStage)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_SolveEveryShippedStage(benchmark::State& state) {
  const auto& stages = Levels().stages;
  for (auto _ : state) {
    for (const auto& s : stages) {
      levelkit::SolveResult r = levelkit::Solve(*s.stage);
      if (r.status != levelkit::SolveStatus::Solved) state.SkipWithError("not solved");
      benchmark::DoNotOptimize(r);
    }
  }
  state.counters["stages"] = static_cast<double>(stages.size());
}
BENCHMARK(BM_SolveEveryShippedStage)->Unit(benchmark::kMillisecond);

void BM_NextMoveFromTheStart(benchmark::State& state) {
  const auto& stages = Levels().stages;
  if (stages.empty()) {
    state.SkipWithError("no stages");
    return;
  }
  // Built once outside the loop; the timed part is NextMove together with making the initial state
  // handed to it.
  levelkit::StageSolver solver(*stages.front().stage);
  for (auto _ : state) benchmark::DoNotOptimize(solver.NextMove(solver.Model().Initial()));
  state.SetLabel(stages.front().name);
}
BENCHMARK(BM_NextMoveFromTheStart)->Unit(benchmark::kMillisecond);

}  // namespace
