#pragma once
// Level files and the database that lists them. Every record is validated; an error names the file,
// level, stage, item and reason (stages, planks and holes are numbered from 1, as levels are). A
// refused level keeps its slot in the database, so later levels keep their numbers; the game plays
// such a slot as a randomizer level. Hostile files are refused in bounded time and memory: only
// regular files under a size cap are read, JSON nesting is capped while parsing, and a stage lists
// at most a few of its errors.

#include <cstddef>
#include <string>
#include <vector>

#include "puzzle/level/level_data.h"

// Limits of a level file and of a stage (the level solver packs a stage's state into these too).
inline constexpr size_t kMaxLevelFileBytes = 1u << 20;
inline constexpr int kMaxJsonDepth = 16;
inline constexpr int kMaxDatabaseLevels = 10000;
inline constexpr int kMaxStageBaseHoles = 64;
inline constexpr int kMaxStagePlanks = 64;
inline constexpr int kMaxPlankHoles = 16;
// Errors listed per stage (and for the level outside its stages) before the rest are only counted,
// and the most lines one level file adds to the errors.
inline constexpr int kMaxErrorsListedPerStage = 3;
inline constexpr int kMaxErrorLinesPerLevel = 16;

struct LevelLoadResult {
  std::vector<std::string> errors;
  int refusedLevels = 0;
  // False when the game cannot be played on the database; `problem` says why.
  bool ok = false;
  std::string problem;
};

// Reads a level or database file: a regular file of at most kMaxLevelFileBytes. False with the
// reason otherwise (a FIFO or a device is never opened for reading).
bool ReadLevelFile(const std::string& path, std::string& out, std::string& reason);
// Parses and validates one level file's text; false (with errors appended) when it is refused.
bool ParseLevel(const std::string& fileName, int levelNumber, const std::string& text, LevelData& out,
                std::vector<std::string>& errors);
// ReadLevelFile, then ParseLevel.
bool LoadLevelFile(const std::string& path, int levelNumber, LevelData& out, std::vector<std::string>& errors);
// Checks a level record already in memory (the generator's output, say).
bool ValidateLevel(const LevelData& level, const std::string& fileName, int levelNumber,
                   std::vector<std::string>& errors);
// Loads the database file (asset-relative or absolute): {"levels": ["level_001.json", ...]}. Every
// entry gets a slot; errors are logged as well as returned.
LevelLoadResult LoadLevelDatabase(const std::string& databasePath, LevelDatabase& out);
// Writes a level as the loader reads it.
std::string SerializeLevel(const LevelData& level);
