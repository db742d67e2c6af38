#pragma once
// The puzzle's settings record, authored as a data file; nothing writes it at run time.

#include <string>

#include "engine/core/math.h"
#include "startup/settings/toggle_type.h"

namespace engine {
class DataFile;
}

struct GameData {
  bool showTutorial = true;
  bool infiniteLevels = false;
  FloatToggle gameplayTimer;
  int coinsRewardPerLevel = 50;
  IntToggle replayingLevelRewardPercent{true, 20};
  int replayStageCost = 0;

  engine::Color screwShadowColor{0, 0, 0, 1};
  engine::Color screwHighlightColor{0, 1, 0, 1};
  float highlightSizeMultiplier = 1.4f;
  bool highlightBreathingEffect = false;
  float screwMovementDuration = 0.2f;
  float unscrewAnimationSpeedMultiplier = 1;
  float screwInAnimationSpeedMultiplier = 1;
  float unscrewPUAnimationSpeedMultiplier = 1;
  float holeVisibleAmountToEnableScrew = 0.9f;
  float additionalTimerTimeOnFail = 30;

  // Reads the authored values over the defaults; problems are logged and leave the defaults.
  static GameData Load(const engine::DataFile& file);
  static GameData LoadFile(const std::string& assetPath);
};
