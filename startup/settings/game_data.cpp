/*
 * Fills the puzzle's settings from a JSON data file. Loading starts from the struct's defaults and
 * hands each field to the reader by reference together with its key, so a partial file changes
 * only what it names. Settings with an on/off switch are nested objects and go through a helper of
 * their own.
 */
#include "startup/settings/game_data.h"

#include "engine/data/data_file.h"

namespace {

template <class T>
void ReadToggle(const engine::DataFile& f, const nlohmann::json& root, const char* field, ToggleType<T>& out) {
  // The two halves are read separately: {"value": 30} for replayingLevelRewardPercent keeps the
  // default enabled and gives {true, 30}. Without the object the whole toggle keeps its default.
  const nlohmann::json* node = f.Object(root, "", field);
  if (!node) return;
  f.Read(*node, field, "enabled", out.enabled);
  f.Read(*node, field, "value", out.value);
}

}  // namespace

GameData GameData::Load(const engine::DataFile& f) {
  GameData d;
  // Checked before the root is touched; a file that failed to load yields the plain defaults.
  if (!f.Ok()) return d;
  const auto& r = f.Root();
  f.Read(r, "", "showTutorial", d.showTutorial);
  f.Read(r, "", "infiniteLevels", d.infiniteLevels);
  ReadToggle(f, r, "gameplayTimer", d.gameplayTimer);
  f.Read(r, "", "coinsRewardPerLevel", d.coinsRewardPerLevel);
  ReadToggle(f, r, "replayingLevelRewardPercent", d.replayingLevelRewardPercent);
  f.Read(r, "", "replayStageCost", d.replayStageCost);
  f.Read(r, "", "screwShadowColor", d.screwShadowColor);
  f.Read(r, "", "screwHighlightColor", d.screwHighlightColor);
  f.Read(r, "", "highlightSizeMultiplier", d.highlightSizeMultiplier);
  f.Read(r, "", "highlightBreathingEffect", d.highlightBreathingEffect);
  f.Read(r, "", "screwMovementDuration", d.screwMovementDuration);
  f.Read(r, "", "unscrewAnimationSpeedMultiplier", d.unscrewAnimationSpeedMultiplier);
  f.Read(r, "", "screwInAnimationSpeedMultiplier", d.screwInAnimationSpeedMultiplier);
  f.Read(r, "", "unscrewPUAnimationSpeedMultiplier", d.unscrewPUAnimationSpeedMultiplier);
  f.Read(r, "", "holeVisibleAmountToEnableScrew", d.holeVisibleAmountToEnableScrew);
  f.Read(r, "", "additionalTimerTimeOnFail", d.additionalTimerTimeOnFail);
  return d;
}

GameData GameData::LoadFile(const std::string& assetPath) { return Load(engine::DataFile::Load(assetPath)); }
