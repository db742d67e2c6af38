#pragma once
// The saved state of one power-up: record "powerUp_" + the type's name.

#include <nlohmann/json.hpp>

#include "startup/save/save_object.h"

struct PUSave : ISaveObject {
  // -1 until the power-up's first start gives it its default amount.
  int Amount = -1;
  // Set once its unlock has been announced.
  bool IsUnlocked = false;

  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(PUSave, Amount, IsUnlocked)
};
