#pragma once
// Level files and the database that lists them. Every record is validated; an error names the file,
// level, stage, item and reason. A bad level is refused and the rest still loads; a database
// without any level for the randomizer is refused as a whole.

#include <string>
#include <vector>

#include "puzzle/level/level_data.h"

struct LevelLoadResult {
  std::vector<std::string> errors;
  int refusedLevels = 0;
  // False when the database as a whole was refused (or its list could not be read).
  bool ok = false;
};

// Parses and validates one level file's text; false (with errors appended) when it is refused.
bool ParseLevel(const std::string& fileName, int levelNumber, const std::string& text, LevelData& out,
                std::vector<std::string>& errors);
// Checks a level record already in memory (the generator's output, say).
bool ValidateLevel(const LevelData& level, const std::string& fileName, int levelNumber,
                   std::vector<std::string>& errors);
// Loads the database file (asset-relative or absolute): {"levels": ["level_001.json", ...]}.
LevelLoadResult LoadLevelDatabase(const std::string& databasePath, LevelDatabase& out);
// Writes a level as the loader reads it.
std::string SerializeLevel(const LevelData& level);
