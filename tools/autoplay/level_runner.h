#pragma once
// Plays one level of the live game to its end through taps at the screen positions of screws and
// holes, asking the solver for each move from the board as it really is.

#include <functional>
#include <string>

#include "tests/support/game_harness.h"

struct LevelRun {
  bool won = false;
  int stages = 0;
  int moves = 0;
  int frames = 0;
  std::string failure;
};

struct RunnerOptions {
  // Where each stage is pictured before its first move and after its last (empty: no pictures).
  std::string screenshotDir;
  // Most moves tried per stage before giving up.
  int maxMovesPerStage = 80;
  // Called before every tap on the board (a player first closes whatever ad covers it); false stops
  // the level with the failure it wrote.
  std::function<bool(std::string& failure)> beforeTap;
};

// Plays the database level at dbIndex, shown as levelNumber; the level must be on the board.
LevelRun PlayLevel(testing_support::GameHarness& game, int levelNumber, const RunnerOptions& options);
