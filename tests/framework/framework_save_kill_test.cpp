// A framework save written in a loop is killed at random moments; every run after it must read the
// last acknowledged record or the one in progress, never a damaged file and never nothing.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/paths.h"
#include "framework/save/save_manager.h"
#include "tests/support/kill_loop.h"
#include "tests/support/save_fixtures.h"
#include "tests/support/test_runtime.h"

namespace {

struct Counter : ISaveable {
  int count = 0;
  std::string SaveId() const override { return "GuideManager"; }
  // Records of varying length, so a torn write would show.
  nlohmann::json Save() override { return {{"count", count}, {"pad", std::string(count % 300, 'k')}}; }
};

[[noreturn]] void SaveForever(const std::string& dir, int reportFd, int start) {
  engine::Log::SetEcho(false);
  engine::SetPersistentDataPath(dir);
  engine::Runtime rt(testing_support::VirtualOptions());
  auto* manager = engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
  Counter counter;
  counter.count = start;
  manager->Register(&counter);
  for (;;) {
    ++counter.count;
    manager->Save();
    testing_support::Report(reportFd, counter.count);
  }
}

int LoadCount(const std::string& dir) {
  engine::SetPersistentDataPath(dir);
  engine::Runtime rt(testing_support::VirtualOptions());
  auto* manager = engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
  auto record = manager->LoadSave("GuideManager");
  engine::SetPersistentDataPath("");
  return record && (*record)["count"].is_number_integer() ? (*record)["count"].get<int>() : -1;
}

TEST(FrameworkSaveKill, EveryRunAfterASigkillReadsTheLastOrTheNextRecord) {
  save_fixtures::TempDir dir;
  std::mt19937 random(11);
  int acknowledged = 0;
  for (int round = 0; round < 40; ++round) {
    int start = acknowledged;
    ASSERT_TRUE(testing_support::KillAtRandom(
        random, 6, [&](int reportFd) { SaveForever(dir.path(), reportFd, start); }, acknowledged));

    engine::LogCapture log;
    int loaded = LoadCount(dir.path());
    EXPECT_TRUE(loaded == acknowledged || loaded == acknowledged + 1)
        << "round " << round << ": loaded " << loaded << " after acknowledging " << acknowledged;
    EXPECT_FALSE(log.Contains("damaged save")) << "round " << round;
    acknowledged = loaded;
  }
}

}  // namespace
