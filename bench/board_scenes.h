#pragma once
// The largest shipped stage in the headless game, and ways to bring it to the states the benchmarks
// measure: settled past the loading screen, or with a plank swinging after a solver move.

#include <memory>
#include <string>
#include <vector>

#include "tests/support/game_harness.h"
#include "tools/levelkit/stage_model.h"

namespace bench {

// With reportsIdle the report client's periodic requests (every 10 s) fall outside any run, which
// leaves the game's own allocations to count.
std::unique_ptr<testing_support::GameHarness> LargestStageGame(bool drawEveryFrame = false, bool reportsIdle = false);
// A report settings file (kept for the whole run) whose report interval outlasts any benchmark.
const std::string& IdleReportSettings();
// Steps until the loading screen is gone and the board is still.
void Settle(testing_support::GameHarness& game);
// The solver's moves for the stage on the board, from its start.
std::vector<levelkit::ScrewMove> SolverMoves();
// Taps a screw out of its hole and into another, as a player does, and steps until it has landed.
void PlayMove(testing_support::GameHarness& game, levelkit::ScrewMove move);
// Plays solver moves until a plank swings; false when none did.
bool StartSwing(testing_support::GameHarness& game);

// Frames stepped and drawn as a window draws them (headless runs draw only on demand).
void StepDrawn(testing_support::GameHarness& game, int frames);
bool AnyPlankSwinging();

}  // namespace bench
