// Costs of saving: the main-thread half of a save of 20 typical records (their JSON snapshot made
// before the worker starts), the worker's container text, and key-value store writes and reads.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/key_value_store.h"
#include "startup/save/save_file_format.h"
#include "startup/save/save_store.h"
#include "startup/save/string_hash.h"
#include "tests/support/save_fixtures.h"

namespace {

using namespace save_fixtures;

const auto kNow = std::chrono::system_clock::time_point(std::chrono::hours(480000));

// The records a game in progress holds: progress, lives, power-ups, tutorials, currencies, skins,
// settings and the payout account.
struct TwentyRecords {
  explicit TwentyRecords(SaveStore& store) {
    level = store.GetSaveObject<LevelRecord>(HashString("level"));
    for (const char* name : {"Lives", "audio", "haptic", "PlatformAccount", "Skin Controller Save"})
      settings.push_back(store.GetSaveObject<SettingsRecord>(HashString(name)));
    for (int i = 0; i < 4; ++i)
      counters.push_back(store.GetSaveObject<CounterRecord>(HashString("powerUp_" + std::to_string(i))));
    for (int i = 0; i < 5; ++i)
      counters.push_back(store.GetSaveObject<CounterRecord>(HashString("TUTORIAL:" + std::to_string(i))));
    for (int i = 0; i < 2; ++i)
      counters.push_back(store.GetSaveObject<CounterRecord>(HashString("currency:" + std::to_string(i))));
    for (int i = 0; i < 3; ++i)
      counters.push_back(store.GetSaveObject<CounterRecord>(HashString("skin_" + std::to_string(i))));
    for (auto* s : settings) s->unlocked = {1, 2, 3, 5, 8};
  }
  void Change(int i) {
    level->level = i;
    counters[i % counters.size()]->count = i;
  }
  LevelRecord* level;
  std::vector<SettingsRecord*> settings;
  std::vector<CounterRecord*> counters;
};

void BM_SaveFlushTwentyRecords(benchmark::State& state) {
  SaveStore store("/nonexistent");
  store.CreateClear(0);
  TwentyRecords records(store);
  int i = 0;
  for (auto _ : state) {
    records.Change(++i);
    GlobalSaveData snapshot = store.Flush(kNow);
    benchmark::DoNotOptimize(snapshot.saveObjects.data());
  }
}
BENCHMARK(BM_SaveFlushTwentyRecords);

// The whole Save() call as the main thread pays it, handing the snapshot to a worker (whose write
// does nothing here).
void BM_SaveCallWithWorker(benchmark::State& state) {
  SaveStore store("/nonexistent");
  store.SetWriteFunction([](const std::string&, const std::string&) { return true; });
  store.CreateClear(0);
  TwentyRecords records(store);
  engine::Log::SetLevel(2);  // "Game is saved!" on every call would time the log
  int i = 0;
  for (auto _ : state) {
    records.Change(++i);
    store.MarkAsSaveIsRequired();
    store.Save(false, true, kNow);
  }
  store.WaitForPendingWrites();
  engine::Log::SetLevel(4);
}
BENCHMARK(BM_SaveCallWithWorker)->UseRealTime();

void BM_SaveContainerTextTwentyRecords(benchmark::State& state) {
  SaveStore store("/nonexistent");
  store.CreateClear(0);
  TwentyRecords records(store);
  GlobalSaveData snapshot = store.Flush(kNow);
  for (auto _ : state) benchmark::DoNotOptimize(SerializeGlobalSave(snapshot));
  state.counters["bytes"] = static_cast<double>(SerializeGlobalSave(snapshot).size());
}
BENCHMARK(BM_SaveContainerTextTwentyRecords);

// Each set is a committed, flushed transaction.
void BM_KeyValueSetInt(benchmark::State& state) {
  TempDir dir;
  engine::KeyValueStore store(dir.File("prefs.sqlite"));
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store.SetInt("AdsShowCount", ++i));
}
BENCHMARK(BM_KeyValueSetInt)->UseRealTime();

void BM_KeyValueSetString(benchmark::State& state) {
  TempDir dir;
  engine::KeyValueStore store(dir.File("prefs.sqlite"));
  std::string value(64, 'r');
  int i = 0;
  for (auto _ : state) {
    value[0] = static_cast<char>('a' + ++i % 26);  // an unchanged value would write nothing
    benchmark::DoNotOptimize(store.SetString("InstallReferrer", value));
  }
}
BENCHMARK(BM_KeyValueSetString)->UseRealTime();

void BM_KeyValueGetInt(benchmark::State& state) {
  TempDir dir;
  engine::KeyValueStore store(dir.File("prefs.sqlite"));
  store.SetInt("FIRST_LAUNCH", 1);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("FIRST_LAUNCH"));
}
BENCHMARK(BM_KeyValueGetInt);

}  // namespace
