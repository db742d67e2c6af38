#pragma once
// Lives: a level stakes one, winning gives it back, losing or leaving costs it, and closing the app
// during a level costs it at the next start. Below the maximum, lives come back one per span of
// wall-clock time, also while the app is closed. Infinite mode takes no life until it ends.
//
// The wall clock is trusted forwards and guarded backwards:
// - moved forward (while running or closed): the lives due by the new time arrive;
// - moved back while running: the waits keep the length they had, the dates move back with the clock;
// - moved back while closed (now earlier than the last save): the waits keep the length they had at
//   the last save, as if no time had passed;
// - a saved next-life date more than one span ahead is brought back to one span ahead.
// So no wait is ever negative or longer than one span, and moving the clock back never gives a life
// nor lengthens infinite mode.

#include <chrono>
#include <string>

#include "engine/core/event.h"
#include "lives/lives_save.h"
#include "lives/lives_status.h"

struct LivesData {
  int maxLivesCount = 5;
  // Seconds.
  int oneLifeRestorationDuration = 1200;
};

class LivesSystem {
 public:
  static constexpr const char* TEXT_FULL = "FULL!";
  static constexpr const char* TEXT_TIMESPAN_FORMAT = "{0:mm\\:ss}";
  static constexpr const char* TEXT_LONG_TIMESPAN_FORMAT = "{0:hh\\:mm\\:ss}";
  // Seconds between two runs of the lives clock.
  static constexpr float TICK = 0.25f;

  static void Init(const LivesData& data);
  static bool IsInitialized();
  static int Lives();
  static int MaxLivesCount();
  static bool InfiniteMode();
  static bool IsFull();
  static std::chrono::milliseconds OneLifeSpan();
  static const LivesStatus& Status();
  static engine::Event<const LivesStatus&>& StatusChanged();

  // A level was loaded: its life is at stake until settled.
  static void LockLife();
  // Settles the staked life, taking it when decrease is set.
  static void UnlockLife(bool decrease);
  static bool IsLifeLocked();
  static void TakeLife(int amount);
  static void AddLife(int amount, bool overrideMax);
  static void EnableInfiniteMode(double seconds);
  static void DisableInfiniteMode();

  // "mm:ss", or "hh:mm:ss" with hours; the sign is dropped so a wait shows the time still to go.
  static std::string GetFormatedTime(std::chrono::milliseconds span);
  // What a lives indicator shows beside the heart's count: "FULL!", the wait, or the infinite time.
  static std::string StatusText();

  // One run of the lives clock (the routine calls it every TICK seconds).
  static void Tick();
  static void UnloadStatic();
};
