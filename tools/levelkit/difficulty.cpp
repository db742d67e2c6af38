#include "tools/levelkit/difficulty.h"

#include "tools/levelkit/layout_geometry.h"
#include "tools/levelkit/level_rng.h"
#include "tools/levelkit/solver.h"

namespace levelkit {

namespace {

// Random playouts on the enumerated graph: a walk ends in a won state or a dead end.
int StuckOnGraph(const ExploreResult& g, const DifficultyOptions& o, LevelRng& rng) {
  int stuck = 0;
  for (int n = 0; n < o.playouts; ++n) {
    uint32_t at = 0;
    // Every live state can still be won, so the walk ends with certainty; the cap only guards loops
    // of very low odds.
    for (int step = 0; step < 100000; ++step) {
      if (g.won[at] || !g.canWin[at]) break;
      uint32_t begin = g.edgeBegin[at], count = g.edgeBegin[at + 1] - begin;
      at = g.edgeTo[begin + static_cast<uint32_t>(rng.Below(static_cast<int>(count)))];
    }
    stuck += g.won[at] ? 0 : 1;
  }
  return stuck;
}

// Random playouts on the model alone, for spaces too large to enumerate.
int StuckOnModel(const StageModel& model, const DifficultyOptions& o, LevelRng& rng) {
  int stuck = 0;
  for (int n = 0; n < o.playouts; ++n) {
    SolverState s = model.Initial();
    bool won = StageModel::IsWon(s);
    for (int step = 0; step < o.maxPlayoutMoves && !won; ++step) {
      std::vector<ScrewMove> moves = model.LegalMoves(s);
      if (moves.empty()) break;
      model.Apply(s, rng.Pick(moves));
      won = StageModel::IsWon(s);
    }
    stuck += won ? 0 : 1;
  }
  return stuck;
}

}  // namespace

double StuckShareOnGraph(const ExploreResult& graph, const DifficultyOptions& o) {
  LevelRng rng(o.seed);
  return o.playouts ? static_cast<double>(StuckOnGraph(graph, o, rng)) / o.playouts : 0;
}

Difficulty MeasureDifficulty(const StageModel& model, const DifficultyOptions& o) {
  Difficulty d;
  if (!model.Valid()) return d;
  std::vector<const PlankShape*> shapes;
  std::vector<PlankPose> poses;
  for (int p = 0; p < model.PlankCount(); ++p) {
    shapes.push_back(&model.Shape(p));
    poses.push_back(AuthoredPose(model.PlankData(p)));
  }
  d.coverage = BoardCoverage(shapes, poses);
  LevelRng rng(o.seed);
  ExploreResult g = Explore(model, o.maxStates, {}, true);
  d.states = g.states;
  d.playouts = o.playouts;
  if (g.complete) {
    d.enumerated = true;
    d.fewestMoves = g.fewestMoves;
    d.deadEndShare = g.states ? static_cast<double>(g.deadEnds) / static_cast<double>(g.states) : 0;
    d.decisiveMoves = 0;
    for (uint32_t at : g.solutionStates) {
      if (g.won[at]) continue;
      bool decisive = false;
      for (uint32_t e = g.edgeBegin[at]; e < g.edgeBegin[at + 1] && !decisive; ++e) decisive = !g.canWin[g.edgeTo[e]];
      d.decisiveMoves += decisive ? 1 : 0;
    }
    d.stuckShare = StuckShareOnGraph(g, o);
  } else {
    SolveResult r = Solve(model, model.Initial());
    d.fewestMoves = r.fewestMoves;
    d.stuckShare = o.playouts ? static_cast<double>(StuckOnModel(model, o, rng)) / o.playouts : 0;
  }
  return d;
}

}  // namespace levelkit
