#pragma once
// How hard a stage is, read off the solver's state graph (docs/levels.md gives the formulas):
//   fewest moves      the length of a shortest solution;
//   stuck share       the share of random playouts (each move drawn uniformly from the legal ones)
//                     that end with no way on: in a dead end when the space is enumerated, else with
//                     no legal move or past a move cap;
//   dead-end share    dead-end states / reachable states (enumerated spaces only);
//   decisive moves    states on a shortest solution from which some legal move leads into a dead end.

#include <cstddef>
#include <cstdint>

#include "tools/levelkit/stage_model.h"

namespace levelkit {

struct DifficultyOptions {
  // 2,500 playouts put the stuck share within ±2 points (95 %) whatever its value.
  int playouts = 2500;
  uint64_t seed = 1;
  // The largest search budget the level plan gives a stage.
  size_t maxStates = 250000;
  // A playout on a space too large to enumerate gives up after this many moves (counted as stuck).
  int maxPlayoutMoves = 400;
};

struct Difficulty {
  int fewestMoves = -1;
  double stuckShare = 0;
  int playouts = 0;
  // -1 when the space was too large to enumerate (then decisiveMoves is -1 too).
  double deadEndShare = -1;
  int decisiveMoves = -1;
  size_t states = 0;
  bool enumerated = false;
  // Share of the board's area the planks cover as laid out.
  float coverage = 0;
};

Difficulty MeasureDifficulty(const StageModel& model, const DifficultyOptions& options = {});

struct ExploreResult;
// The stuck share on a complete exploration kept with its graph (as MeasureDifficulty finds it).
double StuckShareOnGraph(const ExploreResult& graph, const DifficultyOptions& options = {});

}  // namespace levelkit
