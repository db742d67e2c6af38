#include "puzzle/level/level_data.h"

#include <algorithm>

const LevelData* LevelDatabase::GetLevel(int index) const {
  if (index < 0 || index >= AmountOfLevels()) return nullptr;
  return &levels[index];
}

int LevelDatabase::GetRandomLevelIndex(int displayLevelNumber, int lastPlayedLevelNumber, bool replayingLevel,
                                       const std::function<int(int)>& uniformBelow) const {
  if (displayLevelNumber >= 0 && displayLevelNumber < AmountOfLevels()) return displayLevelNumber;
  if (replayingLevel) return lastPlayedLevelNumber;
  if (levels.empty()) return -1;
  // The database is refused at load when no level is marked, so this loop ends.
  while (true) {
    int i = uniformBelow(AmountOfLevels());
    if (i == lastPlayedLevelNumber || levels[i].useInRandomizer) return i;
  }
}

bool LevelDatabase::HasRandomizerLevel() const {
  return std::any_of(levels.begin(), levels.end(), [](const LevelData& l) { return l.useInRandomizer; });
}

size_t HoleDataHash::operator()(const HoleData& h) const {
  std::hash<float> f;
  size_t seed = f(h.position.x);
  seed ^= f(h.position.y) + 0x9e3779b9 + (seed << 6) + (seed >> 2);
  seed ^= f(h.position.z) + 0x9e3779b9 + (seed << 6) + (seed >> 2);
  seed ^= std::hash<bool>()(h.hasScrew) + 0x9e3779b9 + (seed << 6) + (seed >> 2);
  return seed;
}
