/*
 * Runs the static save controller inside a real runtime over a temporary directory and checks what
 * reaches the disk. The fixture owns the directory, a writer that can be held shut and the
 * runtime. A test that has to see or delay writes installs that writer before Init, then changes
 * live records, marks them and saves. Ordinary saves are written on a worker thread, so a test
 * waits for pending writes before it reads the file. Frames advance a virtual clock by 0.1 s, so
 * timing tests count frames instead of sleeping.
 */
#include "startup/save/save_controller.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/paths.h"
#include "startup/save/save_callback_receiver.h"
#include "startup/save/save_files.h"
#include "tests/support/save_fixtures.h"
#include "tests/support/test_runtime.h"

using namespace engine;
using save_fixtures::CounterRecord;
using save_fixtures::LevelRecord;
using save_fixtures::ReadFile;
using save_fixtures::RecordJson;
using save_fixtures::SaveText;

namespace {

// A writer that the test opens and closes: writes wait until it is open, then go to disk as usual.
class HeldWriter {
 public:
  // The returned function keeps a pointer to this object, so the writer must outlive the runtime
  // whose saves call it.
  SaveStore::WriteFunction Function() {
    return [this](const std::string& dir, const std::string& text) {
      std::unique_lock lock(mutex_);
      ++started_;
      ++inside_;
      // Counted before the wait, which releases the mutex: a second write running at the same time
      // could enter here and raise the maximum to 2.
      maxInside_ = std::max(maxInside_, inside_);
      changed_.notify_all();
      // Nothing sets open_ back to false, so once opened, later writes pass straight through.
      changed_.wait(lock, [this] { return open_; });
      texts_.push_back(text);
      threads_.push_back(std::this_thread::get_id());
      // The file is written even when failure is simulated; SetSucceeds(false) changes only the
      // result that is reported.
      bool ok = save_files::WriteSaveFile(dir, text) && succeed_;
      --inside_;
      return ok;
    };
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // Counts writes that have begun, not finished. While the writer is closed, returning from here
  // means the write is parked in its wait, because it held the mutex from the count until then.
  void WaitUntilStarted(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return started_ >= count; });
  }
  void SetSucceeds(bool succeed) {
    std::lock_guard lock(mutex_);
    succeed_ = succeed;
  }
  // Returns a copy made under the lock, since the worker may still be appending.
  std::vector<std::string> Texts() {
    std::lock_guard lock(mutex_);
    return texts_;
  }
  std::vector<std::thread::id> Threads() {
    std::lock_guard lock(mutex_);
    return threads_;
  }
  int MaxInside() {
    std::lock_guard lock(mutex_);
    return maxInside_;
  }

 private:
  // Guards all the fields below, which the worker and the test thread both use.
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  bool succeed_ = true;
  int started_ = 0, inside_ = 0, maxInside_ = 0;
  std::vector<std::string> texts_;
  std::vector<std::thread::id> threads_;
};

// Gives -1 when the record or its field is absent, which cannot be confused with a new record's
// level of 1.
int LevelIn(const std::string& saveText) {
  std::string json = RecordJson(saveText, "level");
  return json.empty() ? -1 : nlohmann::json::parse(json).value("level", -1);
}

class SaveControllerTest : public ::testing::Test {
 protected:
  SaveControllerTest() { SetPersistentDataPath(dir.path()); }
  // The order matters. A test that stopped early may have left a write held, and destroying the
  // runtime waits for it, so the writer opens first. The path is cleared only when no runtime is
  // left to write there.
  ~SaveControllerTest() override {
    writer.Open();
    runtime.reset();
    SetPersistentDataPath("");
  }
  // A new run of the game over the same data directory.
  void Restart() {
    // The old runtime is destroyed before the new one is built; assigning directly would construct
    // the second while the first still lived.
    runtime.reset();
    runtime = std::make_unique<Runtime>(testing_support::VirtualOptions(0.1f));
  }
  std::string SaveFile() { return ReadFile(dir.File("save")); }

  // Members are destroyed in reverse order: the runtime, then the writer it calls, then the
  // directory that both use.
  save_fixtures::TempDir dir;
  HeldWriter writer;
  std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>(testing_support::VirtualOptions(0.1f));
};

TEST_F(SaveControllerTest, BeforeInitNothingIsHandedOutOrWritten) {
  LogCapture log;
  EXPECT_FALSE(SaveController::IsSaveLoaded());
  EXPECT_EQ(SaveController::GetSaveObject<LevelRecord>("level"), nullptr);
  EXPECT_EQ(SaveController::GetSaveObject<LevelRecord>(HashString("level")), nullptr);
  // One message for each of the two lookups, by name and by hash; IsSaveLoaded gives its answer
  // without logging.
  EXPECT_EQ(log.Count("Save controller has not been initialized"), 2);
  SaveController::MarkAsSaveIsRequired();
  SaveController::Save(true);
  SaveController::WaitForPendingWrites();
  // Even a forced save has no effect before Init, and waiting for writes returns although there is
  // no store.
  EXPECT_TRUE(save_fixtures::ListFiles(dir.path()).empty());
}

TEST_F(SaveControllerTest, InitWithoutAFileStartsEmptyAndKeepsItsObjectAcrossScenes) {
  LogCapture log;
  int loaded = 0;
  // The listener has to be added first, because the event is raised before Init returns.
  SaveController::OnSaveLoaded().Add([&] { ++loaded; });
  SaveController::Init(5, false);
  EXPECT_TRUE(log.Contains("no save file at " + dir.File("save")));
  EXPECT_TRUE(log.Contains("[Save Controller]: Save is loaded!"));
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(SaveController::IsSaveLoaded());
  EXPECT_TRUE(SaveController::Store()->Content().saveObjectsList.empty());

  runtime->AddSceneToBuild({"game", [] { GameObject::Create("board"); }});
  runtime->LoadScene(0);
  // Finding the holder after a scene load shows that the receiver set up by Init outlives a scene
  // change.
  GameObject* holder = GameObject::Find(SaveController::kReceiverName);
  ASSERT_NE(holder, nullptr);
  EXPECT_NE(holder->GetComponent<SaveCallbackReceiver>(), nullptr);
  SaveController::Init(5, false);  // a second call changes nothing
  EXPECT_EQ(loaded, 1);
}

TEST_F(SaveControllerTest, TheSameLiveObjectIsHandedOutAndItsChangesReachTheFile) {
  LogCapture log;
  SaveController::Init(0, false);
  auto* level = SaveController::GetSaveObject<LevelRecord>("level");
  ASSERT_NE(level, nullptr);
  // The address must be the same, since callers keep the pointer and change the record through it.
  EXPECT_EQ(SaveController::GetSaveObject<LevelRecord>("level"), level);
  // The number is HashString("level"), so a name and its hash lead to one record.
  EXPECT_EQ(SaveController::GetSaveObject<LevelRecord>(1594891052), level);
  auto* counter = SaveController::GetSaveObject<CounterRecord>("counter");
  level->level = 5;
  SaveController::MarkAsSaveIsRequired();
  SaveController::Save();
  SaveController::WaitForPendingWrites();
  EXPECT_TRUE(log.Contains("[Save Controller]: Game is saved!"));
  EXPECT_EQ(LevelIn(SaveFile()), 5);
  // One save flushes a live record once.
  EXPECT_EQ(counter->flushes, 1);
  EXPECT_EQ(RecordJson(SaveFile(), "counter"), R"({"count":0,"flushes":1})");  // flushed before written

  Restart();
  SaveController::Init(0, false);
  // The earlier level pointer belonged to the run that has ended, so the record is fetched again,
  // now built from the file.
  EXPECT_EQ(SaveController::GetSaveObject<LevelRecord>("level")->level, 5);
}

// A record whose flush can be made to fail, as a record that cannot bring its fields together would.
struct FlakyRecord : ISaveObject {
  int value = 0;
  // Left out of the serialized fields below, so the switch never appears in the expected text.
  bool failing = false;
  void Flush() override {
    if (failing) throw std::runtime_error("fields out of step");
  }
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(FlakyRecord, value)
};

TEST_F(SaveControllerTest, ARecordThatCannotBeSavedKeepsItsLastGoodTextWhileTheOthersSave) {
  LogCapture log;
  SaveController::Init(0, false);
  auto* level = SaveController::GetSaveObject<LevelRecord>("level");
  auto* flaky = SaveController::GetSaveObject<FlakyRecord>("flaky");
  // Forces the save because these changes are never marked.
  auto saveNow = [] {
    SaveController::Save(true);
    SaveController::WaitForPendingWrites();
  };
  // This value becomes the last good text that the failing saves must fall back on.
  flaky->value = 1;
  saveNow();
  flaky->failing = true;
  // Several saves in a row, so that kept buffers are reused and still hold the last good text.
  for (int i = 2; i <= 4; ++i) {
    // The live value goes through 20, 30 and 40 while the file stays at 1; the level beside it is
    // written as 2, 3 and 4.
    flaky->value = 10 * i;
    level->level = i;
    saveNow();
    EXPECT_EQ(RecordJson(SaveFile(), "flaky"), R"({"value":1})") << i;
    EXPECT_EQ(LevelIn(SaveFile()), i);
  }
  EXPECT_TRUE(log.Contains("cannot be saved: fields out of step"));
  flaky->failing = false;
  saveNow();
  // The failures did not touch the live object, so the 40 from the last pass is saved once Flush
  // works again.
  EXPECT_EQ(RecordJson(SaveFile(), "flaky"), R"({"value":40})");
}

TEST_F(SaveControllerTest, AChangeNotMarkedWaitsForTheNextTriggeredOrForcedSave) {
  SaveController::Init(0, false);
  auto* level = SaveController::GetSaveObject<LevelRecord>("level");
  auto* counter = SaveController::GetSaveObject<CounterRecord>("counter");
  SaveController::Save(true);
  SaveController::WaitForPendingWrites();
  EXPECT_EQ(LevelIn(SaveFile()), 1);

  level->level = 2;
  // Neither marked nor forced, so the file keeps level 1 although the live record says 2.
  SaveController::Save();
  SaveController::WaitForPendingWrites();
  EXPECT_EQ(LevelIn(SaveFile()), 1);

  counter->count = 1;  // another subsystem's change, marked: every live record is written
  SaveController::MarkAsSaveIsRequired();
  SaveController::Save();
  SaveController::WaitForPendingWrites();
  EXPECT_EQ(LevelIn(SaveFile()), 2);

  level->level = 3;
  SaveController::Save(true);
  SaveController::WaitForPendingWrites();
  EXPECT_EQ(LevelIn(SaveFile()), 3);
}

TEST_F(SaveControllerTest, RecordsNeverAskedForKeepTheirTextAndOlderRecordsGainDefaults) {
  // The uneven spacing and the final line break are deliberate: parsing and printing this text
  // again would change them, and the test compares it exactly.
  const std::string mystery = "{ \"x\" : 1 ,\"y\":[1, 2] }\n";
  // The 50 is the play time, which GameTime returns at the end.
  save_fixtures::WriteFile(dir.File("save"),
                           SaveText({{"level", R"({"level":7,"stars":2})"}, {"mystery", mystery}}, 50));
  SaveController::Init(0, false);
  auto* level = SaveController::GetSaveObject<LevelRecord>("level");
  EXPECT_EQ(level->level, 7);
  EXPECT_EQ(level->stars, 2);
  EXPECT_EQ(level->skin, "classic");  // fields newer than the text keep their defaults
  EXPECT_EQ(level->bestTime, -1);
  level->bestTime = 12.5f;
  SaveController::Save(true);
  SaveController::WaitForPendingWrites();
  EXPECT_EQ(RecordJson(SaveFile(), "mystery"), mystery);
  // Keys come out in alphabetical order because nlohmann::json keeps objects sorted, and 12.5 has
  // an exact binary form.
  EXPECT_EQ(RecordJson(SaveFile(), "level"), R"({"bestTime":12.5,"level":7,"skin":"classic","stars":2})");
  EXPECT_FLOAT_EQ(SaveController::GameTime(), 50);
}

TEST_F(SaveControllerTest, ARecordAlreadyLivingAsAnotherTypeIsRefused) {
  SaveController::Init(0, false);
  ASSERT_NE(SaveController::GetSaveObject<LevelRecord>("level"), nullptr);
  LogCapture log;
  // The first request fixed the type, so this one gets null rather than a pointer to an object of
  // the wrong type.
  EXPECT_EQ(SaveController::GetSaveObject<CounterRecord>("level"), nullptr);
  EXPECT_TRUE(log.Contains("level is already in use as another type than CounterRecord"));
}

TEST_F(SaveControllerTest, LosingFocusWritesAtOnceAndRegainingItDoesNot) {
  SaveController::SetWriteFunction(writer.Function());
  writer.Open();
  SaveController::Init(30, false);
  auto* level = SaveController::GetSaveObject<LevelRecord>("level");
  runtime->Step();
  runtime->SetFocus(false);  // nothing changed: nothing to write
  runtime->SetFocus(true);
  level->level = 4;
  SaveController::MarkAsSaveIsRequired();
  runtime->SetFocus(false);  // long before the 30 s auto-save
  SaveController::WaitForPendingWrites();
  ASSERT_EQ(writer.Texts().size(), 1u);
  EXPECT_EQ(LevelIn(SaveFile()), 4);
  // The record is dirty again, so only the direction of the focus change keeps the next step from
  // writing.
  SaveController::MarkAsSaveIsRequired();
  runtime->SetFocus(true);
  SaveController::WaitForPendingWrites();
  EXPECT_EQ(writer.Texts().size(), 1u);
}

TEST_F(SaveControllerTest, AutoSaveRunsOnRealTimeWhenDirtyEvenWithTheGamePaused) {
  SaveController::SetWriteFunction(writer.Function());
  writer.Open();
  SaveController::Init(1.0f, false);
  SaveController::MarkAsSaveIsRequired();
  // Scaled time now stands still, so a timer that ran on it would never fire.
  Time::SetTimeScale(0);  // an ad on screen
  // 5 frames make 0.5 s, short of the 1 s interval; the 6 that follow bring it to 1.1 s and the
  // first write.
  runtime->StepFrames(5);
  SaveController::WaitForPendingWrites();
  EXPECT_EQ(writer.Texts().size(), 0u);
  runtime->StepFrames(6);
  SaveController::WaitForPendingWrites();
  EXPECT_EQ(writer.Texts().size(), 1u);
  runtime->StepFrames(30);  // clean: the routine wakes but writes nothing
  SaveController::WaitForPendingWrites();
  EXPECT_EQ(writer.Texts().size(), 1u);
  SaveController::MarkAsSaveIsRequired();
  // 1.1 s is longer than one interval, so the routine wakes at least once wherever it was in its
  // cycle.
  runtime->StepFrames(11);
  SaveController::WaitForPendingWrites();
  EXPECT_EQ(writer.Texts().size(), 2u);
}

TEST_F(SaveControllerTest, QuittingWritesOnTheMainThreadBeforeReturning) {
  SaveController::SetWriteFunction(writer.Function());
  // The quit write runs on this thread, so a closed writer would block the test with nobody left
  // to open it.
  writer.Open();
  SaveController::Init(0, false);
  SaveController::GetSaveObject<LevelRecord>("level")->level = 8;
  SaveController::MarkAsSaveIsRequired();
  runtime->NotifyQuit();
  // There is no wait before this check: the write must be complete when NotifyQuit returns.
  ASSERT_EQ(writer.Threads().size(), 1u);
  EXPECT_EQ(writer.Threads()[0], std::this_thread::get_id());
  EXPECT_EQ(LevelIn(SaveFile()), 8);
}

TEST_F(SaveControllerTest, SavesDuringARunningWriteFollowItWithTheNewestSnapshot) {
  SaveController::SetWriteFunction(writer.Function());
  SaveController::Init(0, false);
  auto* level = SaveController::GetSaveObject<LevelRecord>("level");
  SaveController::Save(true);
  // Without this wait the first snapshot might still be queued, and a later save could replace it,
  // leaving fewer writes than expected.
  writer.WaitUntilStarted(1);  // the first write is held on the worker
  level->level = 2;
  SaveController::MarkAsSaveIsRequired();
  SaveController::Save();  // returns at once: the main thread never waits for the disk
  level->level = 3;
  SaveController::MarkAsSaveIsRequired();
  SaveController::Save();
  writer.Open();
  SaveController::WaitForPendingWrites();
  auto texts = writer.Texts();
  ASSERT_EQ(texts.size(), 2u);  // the waiting snapshot was replaced by the newer one
  EXPECT_EQ(LevelIn(texts[0]), 1);
  EXPECT_EQ(LevelIn(texts[1]), 3);
  // The second write began only after the first had left the writer.
  EXPECT_EQ(writer.MaxInside(), 1);
  EXPECT_NE(writer.Threads()[0], std::this_thread::get_id());
  EXPECT_EQ(LevelIn(SaveFile()), 3);
  // Level 2 never reached the disk, so the file that the last write moved to the backup is the one
  // with level 1.
  EXPECT_EQ(LevelIn(ReadFile(dir.File("save.bak"))), 1);
}

TEST_F(SaveControllerTest, AFailedWriteIsRetriedByTheNextSave) {
  SaveController::SetWriteFunction(writer.Function());
  writer.Open();
  writer.SetSucceeds(false);
  SaveController::Init(0, false);
  SaveController::Save(true);
  SaveController::WaitForPendingWrites();
  writer.SetSucceeds(true);
  SaveController::Save();  // nothing new, but the last write did not make it
  SaveController::WaitForPendingWrites();
  // The retry succeeded and left nothing to save, so this call adds no third write.
  SaveController::Save();
  SaveController::WaitForPendingWrites();
  EXPECT_EQ(writer.Texts().size(), 2u);
}

TEST_F(SaveControllerTest, PlayTimeAndExitTimeCarryOverRuns) {
  // 475000 hours are 19791 days and 16 hours, hence the 16:00 in the expected text.
  auto clock = std::make_unique<ManualWallClock>(std::chrono::system_clock::time_point(std::chrono::hours(475000)));
  // Read before the move below, which leaves the pointer empty.
  const auto exitTime = clock->UtcNow();
  runtime->SetWallClock(std::move(clock));
  SaveController::Init(0, false, 100);
  // Play time counts from the start time of 100 given to Init, so 130 means 30 s played.
  SaveController::UpdateTime(130);
  EXPECT_FLOAT_EQ(SaveController::GameTime(), 30);
  SaveController::Save(true);
  SaveController::WaitForPendingWrites();
  EXPECT_EQ(SaveController::LastExitTime(), exitTime);
  EXPECT_NE(SaveFile().find("\"lastExitTime\": \"2024-03-09T16:00:00.000Z\""), std::string::npos) << SaveFile();

  Restart();
  SaveController::Init(0, false);  // on the engine clock this time
  EXPECT_FLOAT_EQ(SaveController::GameTime(), 30);
  // The manual clock went away with the first runtime, so this value can only come from the file.
  EXPECT_EQ(SaveController::LastExitTime(), exitTime);
  // 10 frames of 0.1 s add 1 s to the 30 carried over; the tolerance covers rounding in the sum.
  runtime->StepFrames(10);
  EXPECT_NEAR(SaveController::GameTime(), 31, 1e-4);
}

TEST_F(SaveControllerTest, AClearSaveIgnoresTheFileUntilItIsReplaced) {
  save_fixtures::WriteFile(dir.File("save"), SaveText({{"level", R"({"level":9})"}}));
  LogCapture log;
  SaveController::Init(0, true);
  EXPECT_TRUE(log.Contains("[Save Controller]: Created clear save!"));
  EXPECT_EQ(SaveController::GetSaveObject<LevelRecord>("level")->level, 1);
  // A clear start only skips the old file; it stays on disk until a save is written.
  EXPECT_EQ(LevelIn(SaveFile()), 9);
}

TEST_F(SaveControllerTest, DeleteSaveFileRemovesTheSavesButNotDamagedOnes) {
  save_fixtures::WriteFile(dir.File("save.corrupt-1"), "x");
  SaveController::Init(0, false);
  SaveController::Save(true);
  SaveController::Save(true);
  // No wait comes before this, so the delete has to cope with writes that are still running or
  // queued.
  SaveController::DeleteSaveFile();
  EXPECT_EQ(save_fixtures::ListFiles(dir.path()), std::vector<std::string>{"save.corrupt-1"});
}

// Ends the held write while the scene is unloaded, just before the save store's teardown runs.
struct OpensWriterOnDestroy : Component {
  // Not owned; it points at the fixture's writer, which outlives the runtime that destroys this
  // component.
  HeldWriter* writer = nullptr;
  void OnDestroy() override { writer->Open(); }
};

TEST_F(SaveControllerTest, TeardownFinishesTheRunningWriteAndResetsTheStore) {
  SaveController::SetWriteFunction(writer.Function());
  SaveController::Init(0, false);
  // Once the reset below begins, this thread is busy in the teardown and cannot open the writer
  // itself, so a component does it from inside.
  GameObject::Create("closer")->AddComponent<OpensWriterOnDestroy>()->writer = &writer;
  SaveController::Save(true);
  writer.WaitUntilStarted(1);
  runtime.reset();
  EXPECT_EQ(writer.Texts().size(), 1u);
  EXPECT_FALSE(SaveFile().empty());

  runtime = std::make_unique<Runtime>(testing_support::VirtualOptions(0.1f));
  // The controller is static, so this shows that a new runtime does not inherit the old store.
  EXPECT_FALSE(SaveController::IsSaveLoaded());
  EXPECT_EQ(SaveController::Store(), nullptr);
}

}  // namespace
