/*
 * Forces the indices of a loaded progress record into their allowed ranges and reports whether
 * anything changed, so the caller knows to save the repaired record.
 */
#include "puzzle/flow/level_save.h"

#include <string>

#include "engine/core/log.h"

namespace {
bool Clamp(int& value, int low, int high, const char* name) {
  if (value >= low && value <= high) return false;
  const int was = value;
  value = value < low ? low : high;
  engine::Log::Error(std::string("[Level Controller]: the level record's ") + name + " " + std::to_string(was) +
                     " is out of range, clamped to " + std::to_string(value));
  return true;
}
}  // namespace

bool ClampLevelSave(LevelSave& save) {
  constexpr int kMax = LevelSave::MAX_LEVEL_INDEX;
  bool changed = Clamp(save.MaxReachedLevelIndex, 0, kMax, "MaxReachedLevelIndex");
  // The |= form still calls Clamp when changed is already true, so one bad field does not hide
  // another.
  changed |= Clamp(save.DisplayLevelIndex, 0, kMax, "DisplayLevelIndex");
  changed |= Clamp(save.RealLevelIndex, -1, kMax, "RealLevelIndex");
  changed |= Clamp(save.LastPlayerLevelIndex, -1, kMax, "LastPlayerLevelIndex");
  return changed;
}
