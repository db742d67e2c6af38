#pragma once
// Finds the fewest screw moves that clear a stage under the stage model's rules, or shows that no
// sequence does. A* over packed states with a visited set, guided by the screws that still hold a
// plank (each must move at least once, so the plan found is a shortest one); past a state bound it
// falls back to a best-first search that still finds a solution, though maybe not the shortest.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "tools/levelkit/stage_model.h"

namespace levelkit {

enum class SolveStatus { Solved, Unsolvable, GaveUp };

struct SolverOptions {
  // The game's holeVisibleAmountToEnableScrew.
  float holeVisibleAmount = 0.9f;
  // States kept by the shortest-plan search before it hands over to best-first.
  size_t maxOptimalStates = 3'000'000;
  // States kept by the best-first fallback before the solver gives up.
  size_t maxBestFirstStates = 3'000'000;
};

struct SolveResult {
  SolveStatus status = SolveStatus::GaveUp;
  std::vector<ScrewMove> moves;
  // Length of the move list when solved, else -1.
  int fewestMoves = -1;
  // False when the fallback found the solution: a shorter one may exist.
  bool minimal = true;
  size_t statesExplored = 0;
};

// Solves a stage from its start.
SolveResult Solve(const StageData& stage, const SolverOptions& options = {});
// Solves from any state of the model (a live board, say).
SolveResult Solve(const StageModel& model, const SolverState& from, const SolverOptions& options = {});
// The first move of a shortest plan from this state; none when the state is won or stuck.
std::optional<ScrewMove> NextMove(const StageModel& model, const SolverState& from, const SolverOptions& options = {});

// Every state reachable from the start, breadth-first, with a call per move that was tried.
struct ExploreResult {
  size_t states = 0;
  // False when the bound stopped the walk before every state was seen.
  bool complete = false;
  // Depth of the first won state, -1 when none was reached.
  int fewestMoves = -1;
  std::vector<ScrewMove> solution;
  // Reachable states from which no won state can be reached (only counted when complete).
  size_t deadEnds = 0;
  // Kept on request, when complete: state 0 is the start; the moves out of state i lead to
  // edgeTo[edgeBegin[i]] .. edgeTo[edgeBegin[i + 1] - 1]; won and canWin per state; the states along
  // `solution`, the start first.
  std::vector<uint32_t> edgeBegin, edgeTo;
  std::vector<uint8_t> won, canWin;
  std::vector<uint32_t> solutionStates;
};
using TransitionVisitor = std::function<bool(const SolverState& before, ScrewMove move, const SolverState& after,
                                             const std::vector<PlankEffect>& effects)>;
// The visitor may stop the walk by answering false (then complete stays false).
ExploreResult Explore(const StageModel& model, size_t maxStates, const TransitionVisitor& visit = {},
                      bool keepGraph = false);

// Convenience over a model: solve, re-plan from a live board, and ask for the next move.
class StageSolver {
 public:
  explicit StageSolver(const StageData& stage, SolverOptions options = {});
  SolveResult SolveFromStart() const { return Solve(model_, model_.Initial(), options_); }
  SolveResult SolveFrom(const SolverState& state) const { return Solve(model_, state, options_); }
  std::optional<ScrewMove> NextMove(const SolverState& state) const { return levelkit::NextMove(model_, state, options_); }
  SolverState StateFromLive(const LiveBoard& board) { return model_.StateFromLive(board); }
  const StageModel& Model() const { return model_; }
  StageModel& Model() { return model_; }

 private:
  SolverOptions options_;
  StageModel model_;
};

}  // namespace levelkit
