#pragma once
// Plays levels of the real game headless, through taps at the screen positions of screws and holes,
// and tells which were won. The level numbers are the game's: a range past the end of the database,
// like a refused slot, is what the game plays there (a randomizer level). A run that plays no level,
// or a database the game cannot play, fails.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "puzzle/level/level_data.h"

struct AutoplayOptions {
  // Level numbers from 1; last -1 is the end of the database.
  int first = 1;
  int last = -1;
  uint64_t seed = 12345;
  std::string dataDir;
  std::string screenshotDir;
  std::string databasePath = "levels/database.json";
  // One level file, played as a database of one (it need not be marked for the randomizer).
  std::string stageFile;
  // A database in memory instead of the file (tests).
  std::shared_ptr<const LevelDatabase> database;
  // Ads on, as a player meets them: every ad is closed once it may be, and every third won level
  // takes the complete page's video offer. adFill < 0 keeps the authored fill rates; adFaults is the
  // chance that a load or show misbehaves at random.
  bool ads = false;
  float adFill = -1;
  float adFaults = 0;
};

// One line per level ("level 12: won, 3 stages, 14 moves, 812 frames"), then "N passed, M failed".
// Answers the exit status: 0 only when every level of the range was played and won.
int RunAutoplay(const AutoplayOptions& options, std::FILE* out);
