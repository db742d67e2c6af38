#pragma once
// A named sequence of vibrations, registered once and then played by its id.

#include <string>
#include <vector>

#include "framework/haptic/haptic_event.h"

struct HapticPattern {
  std::string ID;
  std::vector<HapticEvent> Pattern;
};
