#pragma once
// The level progress record "level". A level in progress is never saved: leaving or restarting always
// starts a level at its first stage.

#include <nlohmann/json.hpp>

#include "startup/save/save_object.h"

struct LevelSave : ISaveObject {
  // Beyond any level a player reaches; keeps level numbers and the index arithmetic far from overflow.
  static constexpr int MAX_LEVEL_INDEX = 999999;

  int MaxReachedLevelIndex = 0;
  int RealLevelIndex = 0;
  int DisplayLevelIndex = 0;
  bool IsPlayingRandomLevel = false;
  int LastPlayerLevelIndex = -1;

  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(LevelSave, MaxReachedLevelIndex, RealLevelIndex, DisplayLevelIndex,
                                              IsPlayingRandomLevel, LastPlayerLevelIndex)
};

// Brings indices a damaged or edited record holds into range (levels 0 to MAX_LEVEL_INDEX, database
// picks -1 to MAX_LEVEL_INDEX), logging each one changed. Answers whether any was.
bool ClampLevelSave(LevelSave& save);
