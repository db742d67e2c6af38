#pragma once
// The level progress record "level". A level in progress is never saved: leaving or restarting always
// starts a level at its first stage.

#include <nlohmann/json.hpp>

#include "startup/save/save_object.h"

struct LevelSave : ISaveObject {
  int MaxReachedLevelIndex = 0;
  int RealLevelIndex = 0;
  int DisplayLevelIndex = 0;
  bool IsPlayingRandomLevel = false;
  int LastPlayerLevelIndex = -1;

  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(LevelSave, MaxReachedLevelIndex, RealLevelIndex, DisplayLevelIndex,
                                              IsPlayingRandomLevel, LastPlayerLevelIndex)
};
