/*
 * Answers which level of the database to show for a requested index and why none can be played,
 * and hashes hole data. Levels marked refused stay in the list, so indices do not shift, but every
 * lookup here passes over them.
 */
#include "puzzle/level/level_data.h"

#include <algorithm>

const LevelData* LevelDatabase::GetLevel(int index) const {
  if (index < 0 || index >= AmountOfLevels() || levels[index].refused) return nullptr;
  return &levels[index];
}

// Prefers the requested level itself, then the last played one on a replay, and draws only when
// neither applies. uniformBelow must return an index from 0 up to, but not including, its
// argument.
int LevelDatabase::GetRandomLevelIndex(int displayLevelNumber, int lastPlayedLevelNumber, bool replayingLevel,
                                       const std::function<int(int)>& uniformBelow) const {
  if (!Playable()) return -1;
  if (GetLevel(displayLevelNumber)) return displayLevelNumber;
  bool lastPlayable = GetLevel(lastPlayedLevelNumber) != nullptr;
  if (replayingLevel && lastPlayable) return lastPlayedLevelNumber;
  // Playable means a randomizer level exists, so the draw ends.
  while (true) {
    int i = uniformBelow(AmountOfLevels());
    if (levels[i].refused) continue;
    if (i == lastPlayedLevelNumber || levels[i].useInRandomizer) return i;
  }
}

bool LevelDatabase::HasRandomizerLevel() const {
  return std::any_of(levels.begin(), levels.end(), [](const LevelData& l) { return l.useInRandomizer && !l.refused; });
}

std::string LevelDatabase::UnplayableReason() const {
  if (!loadError.empty()) return loadError;
  // Must come before the all_of test, which is true for an empty list and would give the wrong
  // reason.
  if (levels.empty()) return "the level list is empty";
  if (std::all_of(levels.begin(), levels.end(), [](const LevelData& l) { return l.refused; }))
    return "no level file could be loaded";
  if (!HasRandomizerLevel()) return "no level is marked for the randomizer";
  return {};
}

size_t HoleDataHash::operator()(const HoleData& h) const {
  std::hash<float> f;
  size_t seed = f(h.position.x);
  // Mixing in the running seed makes the result depend on field order, so swapping x and y
  // normally changes the hash.
  seed ^= f(h.position.y) + 0x9e3779b9 + (seed << 6) + (seed >> 2);
  seed ^= f(h.position.z) + 0x9e3779b9 + (seed << 6) + (seed >> 2);
  seed ^= std::hash<bool>()(h.hasScrew) + 0x9e3779b9 + (seed << 6) + (seed >> 2);
  return seed;
}
