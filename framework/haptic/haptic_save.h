#pragma once
// Whether the player wants vibrations, as kept in the save store (record "haptic").

#include <nlohmann/json.hpp>

#include "startup/save/save_object.h"

struct HapticSave : ISaveObject {
  bool IsActive = true;

  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(HapticSave, IsActive)
};
