#pragma once
// Authored level records: a database of levels, each a list of stages (boards).

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "powerups/pu_types.h"
#include "puzzle/level/plank_type.h"
#include "startup/settings/toggle_type.h"

struct HoleData {
  engine::Vec3 position;
  bool hasScrew = false;
  bool operator==(const HoleData& o) const { return position == o.position && hasScrew == o.hasScrew; }
};

struct PlankLevelData {
  PlankType plankType = PlankType::Normal_size_1;
  int plankLayer = 0;
  engine::Vec3 position;
  // Euler angles in degrees.
  engine::Vec3 rotation;
  engine::Vec3 scale{1, 1, 1};
  // Holes cut in the plank, relative to its centre in unscaled plank units.
  std::vector<engine::Vec3> screwsPositions;
  bool operator==(const PlankLevelData&) const = default;
};

struct StageData {
  std::vector<HoleData> holePositions;
  std::vector<PlankLevelData> planksData;
  // When enabled, replaces the game's timer length for this stage.
  FloatToggle timerOverride;
};

struct LevelData {
  std::vector<StageData> stages;
  // Authoring checks; not read at run time.
  int invalidStageIndex = -1;
  int presentHolesCount = 0;
  int requiredHolesCount = 0;
  bool useInRandomizer = true;
  IntToggle overrideLevelReward;
  std::vector<PUPrice> powerUpsReward;
  // Where the record came from, for messages.
  std::string sourceName;
  // The file was refused: the slot keeps its number and is played as a randomizer level.
  bool refused = false;
};

class LevelDatabase {
 public:
  std::vector<LevelData> levels;

  // Why the database file itself could not be read (set by the loader).
  std::string loadError;

  int AmountOfLevels() const { return static_cast<int>(levels.size()); }
  // Null outside the array and for a refused slot.
  const LevelData* GetLevel(int index) const;
  // A valid display index of a playable level is returned as is; past the end, and for a refused
  // slot, a random level marked for the randomizer (or the last one played) is drawn with the given
  // random source. -1 when the database cannot be played.
  int GetRandomLevelIndex(int displayLevelNumber, int lastPlayedLevelNumber, bool replayingLevel,
                          const std::function<int(int)>& uniformBelow) const;
  bool HasRandomizerLevel() const;
  // Empty when the game can be played on this database, else the reason for the player.
  std::string UnplayableReason() const;
  bool Playable() const { return UnplayableReason().empty(); }
};

struct HoleDataHash {
  size_t operator()(const HoleData& h) const;
};
