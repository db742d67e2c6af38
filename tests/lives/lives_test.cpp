#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/storage/paths.h"
#include "engine/time/clock.h"
#include "lives/lives_system.h"
#include "startup/save/save_controller.h"
#include "tests/support/save_fixtures.h"
#include "tests/support/test_runtime.h"

using namespace engine;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {
constexpr milliseconds kSpan = 20min;

// A run of the game: a runtime on a manual wall clock, the save store over one folder, and lives.
struct LivesTest : ::testing::Test {
  LivesTest() {
    SetPersistentDataPath(dir.path());
    Start(start);
  }
  ~LivesTest() override {
    runtime.reset();
    SetPersistentDataPath("");
  }

  void Start(system_clock::time_point at) {
    runtime.reset();
    // One frame is one run of the lives clock.
    runtime = std::make_unique<Runtime>(testing_support::VirtualOptions(LivesSystem::TICK));
    auto c = std::make_unique<ManualWallClock>(at);
    clock = c.get();
    runtime->SetWallClock(std::move(c));
    SaveController::Init(0, false);
    LivesSystem::Init(LivesData{});
  }
  // Quits (saving) and starts again after `closed` of wall-clock time (negative: the clock went back).
  void Restart(milliseconds closed) {
    SaveController::Save(true, false);
    SaveController::WaitForPendingWrites();
    system_clock::time_point at = clock->UtcNow() + closed;
    Start(at);
  }
  // Moves the wall clock and lets the lives clock run.
  void Pass(milliseconds d) {
    clock->Advance(d);
    runtime->StepFrames(2);
  }
  milliseconds Wait() const { return -LivesSystem::Status().NewLifeTime(); }

  save_fixtures::TempDir dir;
  system_clock::time_point start = system_clock::time_point(milliseconds(1'780'000'000'000));
  std::unique_ptr<Runtime> runtime;
  ManualWallClock* clock = nullptr;
};
}  // namespace

TEST_F(LivesTest, AFirstLaunchIsFullAndALostLifeComesBackAfterOneSpan) {
  EXPECT_EQ(LivesSystem::Lives(), 5);
  EXPECT_EQ(LivesSystem::StatusText(), "FULL!");
  EXPECT_FALSE(LivesSystem::Status().NewLifeTimerEnabled());
  LivesSystem::LockLife();
  LivesSystem::UnlockLife(true);
  EXPECT_EQ(LivesSystem::Lives(), 4);
  runtime->StepFrames(2);
  EXPECT_EQ(LivesSystem::StatusText(), "20:00");
  Pass(19min + 59s);
  EXPECT_EQ(LivesSystem::Lives(), 4);
  EXPECT_EQ(LivesSystem::StatusText(), "00:01");
  Pass(1s);
  EXPECT_EQ(LivesSystem::Lives(), 5);
  EXPECT_EQ(LivesSystem::StatusText(), "FULL!");
  LivesSystem::AddLife(1, true);
  EXPECT_EQ(LivesSystem::Lives(), 6) << "a reward may go past the maximum";
  EXPECT_FALSE(LivesSystem::Status().NewLifeTimerEnabled());
}

TEST_F(LivesTest, TimeSpentClosedRestoresLivesAtTheNextStart) {
  struct Case {
    int livesBefore;
    milliseconds closedPastDue;
    int livesAfter;
    milliseconds nextWait;  // 0: full, no timer
  };
  const Case cases[] = {
      {2, 45min, 5, 0ms},    // 2 + 1 + 2, capped
      {1, 10min, 2, 10min},  // one life, the next due in the rest of its span
      {1, 25min, 3, 15min},
      {3, -5min, 3, 5min},   // not due yet: the saved date stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.livesBefore);
    Start(start);
    LivesSystem::AddLife(5, false);
    LivesSystem::TakeLife(5 - c.livesBefore);
    // The next life is due one span after the loss.
    Restart(kSpan + c.closedPastDue);
    EXPECT_EQ(LivesSystem::Lives(), c.livesAfter);
    EXPECT_EQ(LivesSystem::Status().NewLifeTimerEnabled(), c.nextWait > 0ms);
    if (c.nextWait > 0ms) {
      EXPECT_EQ(Wait(), c.nextWait);
    }
  }
}

TEST_F(LivesTest, AClockMovedBackGivesNoLifeAndNoNegativeOrOverlongWait) {
  LivesSystem::TakeLife(2);
  Pass(5min);
  ASSERT_EQ(Wait(), 15min);
  // Back by two hours while running: the wait keeps its length.
  Pass(-2h);
  EXPECT_EQ(LivesSystem::Lives(), 3);
  EXPECT_EQ(Wait(), 15min);
  Pass(15min);
  EXPECT_EQ(LivesSystem::Lives(), 4);
  // Back by a day while closed: as if no time had passed since the last save.
  Pass(5min);
  Restart(-24h);
  EXPECT_EQ(LivesSystem::Lives(), 4);
  EXPECT_EQ(Wait(), 15min);
  EXPECT_GT(Wait(), 0ms);
  EXPECT_LE(Wait(), kSpan);
}

TEST_F(LivesTest, AClockMovedForwardBringsEveryLifeDueByThen) {
  LivesSystem::TakeLife(4);
  ASSERT_EQ(LivesSystem::Lives(), 1);
  Pass(kSpan * 2 + 5min);  // while running
  EXPECT_EQ(LivesSystem::Lives(), 3);
  EXPECT_EQ(Wait(), 15min);
  Restart(24h);  // while closed
  EXPECT_EQ(LivesSystem::Lives(), 5);
  EXPECT_FALSE(LivesSystem::Status().NewLifeTimerEnabled());
}

TEST_F(LivesTest, ALevelLeftByClosingTheAppCostsItsLifeAtTheNextStartEvenInInfiniteMode) {
  LivesSystem::LockLife();
  Restart(1min);
  EXPECT_EQ(LivesSystem::Lives(), 4);
  EXPECT_FALSE(LivesSystem::IsLifeLocked());
  LivesSystem::EnableInfiniteMode(3600);
  LivesSystem::LockLife();
  Restart(1min);
  EXPECT_EQ(LivesSystem::Lives(), 3);
  EXPECT_TRUE(LivesSystem::InfiniteMode());
}

TEST_F(LivesTest, InfiniteModeTakesNoLifeAndRunsOutAtItsEndAcrossARestartAndAClockMovedBack) {
  LivesSystem::TakeLife(3);
  LivesSystem::EnableInfiniteMode(60 * 60);
  EXPECT_FALSE(LivesSystem::Status().NewLifeTimerEnabled());
  LivesSystem::TakeLife(1);
  EXPECT_EQ(LivesSystem::Lives(), 2) << "no life is taken in infinite mode";
  Pass(20min);
  EXPECT_EQ(LivesSystem::StatusText(), "40:00");
  Restart(-3h);  // moving the clock back does not lengthen it
  EXPECT_TRUE(LivesSystem::InfiniteMode());
  EXPECT_EQ(LivesSystem::Status().InfiniteModeDate() - duration_cast<milliseconds>(clock->UtcNow().time_since_epoch()).count(),
            milliseconds(40min).count());
  Pass(39min);
  EXPECT_TRUE(LivesSystem::InfiniteMode());
  Pass(1min);
  EXPECT_FALSE(LivesSystem::InfiniteMode());
  EXPECT_GE(LivesSystem::Lives(), LivesSystem::MaxLivesCount());
  LivesSystem::TakeLife(1);
  EXPECT_EQ(LivesSystem::Lives(), 4) << "lives are taken again";
}

TEST(LivesFormat, SpansShowMinutesAndSecondsOrHoursWithoutSign) {
  EXPECT_EQ(LivesSystem::GetFormatedTime(-65s), "01:05");
  EXPECT_EQ(LivesSystem::GetFormatedTime(20min), "20:00");
  EXPECT_EQ(LivesSystem::GetFormatedTime(1h + 2min + 3s), "01:02:03");
}
