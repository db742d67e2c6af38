#pragma once
// The lives record "Lives". Dates are wall-clock milliseconds since the Unix epoch (UTC), which
// restores the same local date and time in any time zone.

#include <nlohmann/json.hpp>

#include "lives/lives_status.h"
#include "startup/save/save_object.h"

struct LivesSave : ISaveObject {
  int LivesCount = -1;
  bool LifeLocked = false;
  int64_t NewLifeDateBinary = 0;
  bool InfiniteLives = false;
  int64_t InfiniteLivesDateBinary = 0;

  // Set by the lives system; the record copies from it before each save.
  const LivesStatus* status = nullptr;
  WallMillis oneLifeSpanMs = 0;
  WallMillis (*now)() = nullptr;

  void Flush() override;

  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(LivesSave, LivesCount, LifeLocked, NewLifeDateBinary, InfiniteLives,
                                              InfiniteLivesDateBinary)
};
