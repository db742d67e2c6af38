/*
 * Keeps the lives count, the wait for the next life and infinite mode, all in one LivesState held
 * by the current runtime. Init rebuilds that state from the save record and catches up on the time
 * spent closed, then a routine calls Tick to advance whichever timer runs. Changes go through the
 * LivesStatus setters, and UpdateStatus passes them on to listeners. The record takes its values
 * back from the status in Flush.
 */
#include "lives/lives_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/time/routine.h"
#include "engine/time/tween.h"
#include "engine/ui/format.h"
#include "startup/save/save_controller.h"

using namespace engine;
using std::chrono::milliseconds;

namespace {
// save is null until Init, then points at the save controller's record or, when there is none, at
// fallback. newLifeRunning and infiniteRunning tell Tick which timer to advance; starting infinite
// mode clears the first.
struct LivesState {
  bool initialized = false;
  int maxLives = 5;
  milliseconds span{1200 * 1000};
  LivesStatus status;
  LivesSave fallback;
  LivesSave* save = nullptr;
  bool newLifeRunning = false;
  bool infiniteRunning = false;
  WallMillis lastNow = 0;
  RoutineHandle routine;
  Event<const LivesStatus&> changed;
};
LivesState& CurrentLivesState() { return Runtime::Current().Static<LivesState>(); }

WallMillis Now() {
  auto t = Runtime::Current().wallClock().UtcNow();
  return std::chrono::duration_cast<milliseconds>(t.time_since_epoch()).count();
}

void MarkDirty() { SaveController::MarkAsSaveIsRequired(); }

void UpdateStatus() {
  auto& s = CurrentLivesState();
  // Several setter calls end in one notification. The flag is cleared before Invoke so that a
  // change made by a listener marks the status again instead of being lost.
  if (!s.status.RequireUpdate()) return;
  s.status.MarkAsUpdated();
  s.changed.Invoke(s.status);
}

void SetLives(int v) { CurrentLivesState().status.SetLivesCount(v); }

void StartNewLife() {
  auto& s = CurrentLivesState();
  s.status.SetNewLifeTimerEnabled(true);
  s.newLifeRunning = true;
}

void StopNewLife() {
  auto& s = CurrentLivesState();
  s.newLifeRunning = false;
  s.status.SetNewLifeTimerEnabled(false);
  MarkDirty();
}

// Brings the next-life timer in line with the count. A wait already running keeps its due date, so
// losing a second life does not start the wait over. In infinite mode the timer is left alone.
void UpdateNewLife() {
  auto& s = CurrentLivesState();
  if (!s.status.InfiniteMode()) {
    if (s.status.LivesCount() >= s.maxLives) {
      s.newLifeRunning = false;
      s.status.SetNewLifeTimerEnabled(false);
    } else if (!s.newLifeRunning) {
      s.status.SetNewLifeDate(Now() + s.span.count());
      s.status.SetNewLifeTime(-s.span);
      StartNewLife();
    }
  }
  MarkDirty();
  UpdateStatus();
}

Routine Clock() {
  for (;;) {
    co_await WaitForSecondsRealtime{LivesSystem::TICK};
    LivesSystem::Tick();
  }
}

void EnsureClock() {
  auto& s = CurrentLivesState();
  // Init can run more than once, and a second clock must not be started beside a running one.
  if (s.routine.Valid() && Runtime::Current().routines().IsRunning(s.routine)) return;
  s.routine = Tween::InvokeCoroutine(Clock());
}
}  // namespace

void LivesSave::Flush() {
  if (!status) return;
  LivesCount = status->LivesCount();
  InfiniteLives = status->InfiniteMode();
  InfiniteLivesDateBinary = status->InfiniteModeDate();
  // With no wait running, the date is one span after this save. If a staked life is then taken at
  // the next start, its wait counts from the last save: closed at full lives with a 20 minute span
  // and reopened 10 minutes later, the next life is due in 10 minutes.
  NewLifeDateBinary = status->NewLifeTimerEnabled() ? status->NewLifeDate() : (now ? now() : 0) + oneLifeSpanMs;
}

void LivesSystem::Init(const LivesData& data) {
  auto& s = CurrentLivesState();
  s.maxLives = data.maxLivesCount;
  s.span = milliseconds(static_cast<int64_t>(data.oneLifeRestorationDuration) * 1000);
  s.status = LivesStatus();
  s.save = SaveController::GetSaveObject<LivesSave>("Lives");
  if (!s.save) s.save = &s.fallback;
  LivesSave& save = *s.save;
  save.status = &s.status;
  save.oneLifeSpanMs = s.span.count();
  save.now = &Now;
  s.initialized = true;
  s.newLifeRunning = s.infiniteRunning = false;

  WallMillis now = Now();
  s.lastNow = now;
  // A clock moved back while the app was closed: the saved dates move back with it.
  if (SaveController::IsSaveLoaded()) {
    WallMillis lastSave =
        std::chrono::duration_cast<milliseconds>(SaveController::LastExitTime().time_since_epoch()).count();
    if (lastSave > now) {
      WallMillis back = lastSave - now;
      // Zero is the default of a date that was never set, so it is not shifted.
      if (save.NewLifeDateBinary != 0) save.NewLifeDateBinary -= back;
      if (save.InfiniteLivesDateBinary != 0) save.InfiniteLivesDateBinary -= back;
    }
  }

  // -1 is the record's default and marks a first start, which begins with full lives.
  if (save.LivesCount == -1) {
    save.LivesCount = s.maxLives;
    save.LifeLocked = false;
  }
  // The stake is cleared together with taking the life, so the next start does not take another.
  if (save.LifeLocked) {
    save.LivesCount = std::max(0, save.LivesCount - 1);
    save.LifeLocked = false;
    MarkDirty();
  }
  SetLives(save.LivesCount);
  if (save.InfiniteLives) {
    if (save.InfiniteLivesDateBinary > now)
      EnableInfiniteMode(static_cast<double>(save.InfiniteLivesDateBinary - now) / 1000.0);
    else
      s.status.SetInfiniteMode(false);
  }
  if (!s.status.InfiniteMode() && s.status.LivesCount() < s.maxLives) {
    WallMillis due = std::min(save.NewLifeDateBinary, now + s.span.count());
    WallMillis t = now - due;
    if (t < 0) {
      s.status.SetNewLifeDate(due);
    } else {
      int lives = std::min(s.maxLives, s.status.LivesCount() + 1);
      // The life that was due is already in lives; n counts the further whole spans. With 1 life
      // of 5, a 20 minute span and a due date 50 minutes ago, lives becomes 2, n is 2 and rest is
      // 10 minutes, giving 4 lives and the next one in 10 minutes.
      WallMillis n = t / s.span.count();
      WallMillis rest = t % s.span.count();
      if (lives < s.maxLives && n > 0) lives = static_cast<int>(std::min<WallMillis>(s.maxLives, lives + n));
      SetLives(lives);
      if (lives < s.maxLives) s.status.SetNewLifeDate(now + (s.span.count() - rest));
    }
    if (s.status.LivesCount() < s.maxLives) {
      s.status.SetNewLifeTime(milliseconds(now - s.status.NewLifeDate()));
      StartNewLife();
    }
  }
  EnsureClock();
  UpdateStatus();
}

void LivesSystem::Tick() {
  auto& s = CurrentLivesState();
  if (!s.initialized) return;
  WallMillis now = Now();
  // Must come before the timers are read: shifting the dates by the same amount as the clock
  // leaves the remaining waits unchanged.
  if (now < s.lastNow) {
    WallMillis back = s.lastNow - now;
    s.status.SetNewLifeDate(s.status.NewLifeDate() - back);
    if (s.status.InfiniteMode()) s.status.SetInfiniteModeDate(s.status.InfiniteModeDate() - back);
  }
  s.lastNow = now;
  if (s.infiniteRunning) {
    if (now < s.status.InfiniteModeDate()) {
      s.status.SetInfiniteModeTime(milliseconds(s.status.InfiniteModeDate() - now));
    } else {
      s.infiniteRunning = false;
      s.status.SetInfiniteMode(false);
      s.status.SetInfiniteModeTime(milliseconds(0));
      // Infinite mode that runs out here leaves the player with full lives, so no next-life wait
      // has to start.
      if (s.status.LivesCount() < s.maxLives) SetLives(s.maxLives);
    }
    MarkDirty();
    UpdateStatus();
    return;
  }
  if (!s.newLifeRunning) return;
  for (;;) {
    s.status.SetNewLifeTime(milliseconds(now - s.status.NewLifeDate()));
    if (s.status.NewLifeTime().count() < 0) {
      MarkDirty();
      break;
    }
    // With 2 lives of 5, a 20 minute span and a due date 25 minutes ago, the first pass gives life
    // 3 and the second life 4; the date is then 15 minutes ahead and the loop ends.
    SetLives(s.status.LivesCount() + 1);
    if (s.status.LivesCount() >= s.maxLives) {
      StopNewLife();
      break;
    }
    // From the due date, not from now: a clock moved forward by several spans brings every life
    // due by then, as the catch-up at start does (the loop ends at the maximum).
    s.status.SetNewLifeDate(s.status.NewLifeDate() + s.span.count());
  }
  UpdateStatus();
}

bool LivesSystem::IsInitialized() { return CurrentLivesState().initialized; }
int LivesSystem::Lives() { return CurrentLivesState().status.LivesCount(); }
int LivesSystem::MaxLivesCount() { return CurrentLivesState().maxLives; }
bool LivesSystem::InfiniteMode() { return CurrentLivesState().status.InfiniteMode(); }
bool LivesSystem::IsFull() { return Lives() >= MaxLivesCount(); }
milliseconds LivesSystem::OneLifeSpan() { return CurrentLivesState().span; }
const LivesStatus& LivesSystem::Status() { return CurrentLivesState().status; }
Event<const LivesStatus&>& LivesSystem::StatusChanged() { return CurrentLivesState().changed; }

void LivesSystem::LockLife() {
  auto& s = CurrentLivesState();
  if (!s.save) return;
  s.save->LifeLocked = true;
  MarkDirty();
}

bool LivesSystem::IsLifeLocked() {
  auto& s = CurrentLivesState();
  return s.save && s.save->LifeLocked;
}

void LivesSystem::UnlockLife(bool decrease) {
  auto& s = CurrentLivesState();
  // Without a locked life this does nothing, so settling the same level twice costs one life at
  // most.
  if (!s.save || !s.save->LifeLocked) return;
  s.save->LifeLocked = false;
  MarkDirty();
  if (decrease) TakeLife(1);
}

void LivesSystem::TakeLife(int amount) {
  auto& s = CurrentLivesState();
  if (s.status.InfiniteMode()) return;
  SetLives(std::max(0, s.status.LivesCount() - amount));
  MarkDirty();
  UpdateNewLife();
}

void LivesSystem::AddLife(int amount, bool overrideMax) {
  auto& s = CurrentLivesState();
  int lives = s.status.LivesCount() + amount;
  if (!overrideMax && lives > s.maxLives) lives = s.maxLives;
  SetLives(lives);
  MarkDirty();
  UpdateNewLife();
}

void LivesSystem::EnableInfiniteMode(double seconds) {
  auto& s = CurrentLivesState();
  // A call while infinite mode is on is ignored, so durations do not add up.
  if (s.status.InfiniteMode()) return;
  auto span = milliseconds(static_cast<int64_t>(seconds * 1000.0));
  s.status.SetInfiniteModeTime(span);
  s.status.SetInfiniteMode(true);
  s.status.SetInfiniteModeDate(Now() + span.count());
  s.status.SetNewLifeTimerEnabled(false);
  s.newLifeRunning = false;
  s.infiniteRunning = true;
  MarkDirty();
  UpdateStatus();
}

void LivesSystem::DisableInfiniteMode() {
  auto& s = CurrentLivesState();
  if (!s.status.InfiniteMode()) return;
  // Cleared before UpdateNewLife, which skips the timer while the mode is set. Below the maximum,
  // a new wait then starts at a full span.
  s.status.SetInfiniteMode(false);
  s.infiniteRunning = false;
  UpdateNewLife();
}

std::string LivesSystem::GetFormatedTime(milliseconds span) {
  double seconds = std::abs(static_cast<double>(span.count())) / 1000.0;
  // The next-life time is negative while waiting, hence the absolute value: -754000 ms becomes 754
  // seconds, shown as 12:34.
  bool hours = seconds >= 3600;
  return FormatTimeSpan(seconds, hours ? "hh\\:mm\\:ss" : "mm\\:ss");
}

std::string LivesSystem::StatusText() {
  const LivesStatus& st = Status();
  if (st.InfiniteMode()) return GetFormatedTime(st.InfiniteModeTime());
  if (st.LivesCount() >= MaxLivesCount() || !st.NewLifeTimerEnabled()) return TEXT_FULL;
  return GetFormatedTime(st.NewLifeTime());
}

void LivesSystem::UnloadStatic() {
  auto& s = CurrentLivesState();
  if (s.routine.Valid()) Tween::StopCoroutine(s.routine);
  // Detached before the reset so that a later Flush leaves the record as it is instead of copying
  // an empty status into it.
  if (s.save) s.save->status = nullptr;
  s = LivesState();
}
