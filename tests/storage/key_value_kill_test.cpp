// A writer killed at random moments must never lose a write it acknowledged.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/key_value_store.h"
#include "tests/support/kill_loop.h"
#include "tests/support/save_fixtures.h"

namespace {

// Built by appending: GCC 12 at -O3 warns falsely on "k" + std::to_string(i).
std::string Key(int i) {
  std::string key = "k";
  key += std::to_string(i);
  return key;
}

std::string Text(int i) {
  std::string text(static_cast<size_t>(i % 50), 's');
  text += std::to_string(i);
  return text;
}

// Writes key i (alternating kinds) for i = first, first + 1, ... and reports each i once committed.
[[noreturn]] void WriteForever(const std::string& path, int first, int reportFd) {
  engine::Log::SetEcho(false);
  engine::KeyValueStore store(path);
  for (int i = first;; ++i) {
    std::string key = Key(i);
    bool ok = i % 3 == 0 ? store.SetInt(key, i)
              : i % 3 == 1 ? store.SetFloat(key, i + 0.5f)
                           : store.SetString(key, Text(i));
    if (!ok) _exit(2);
    testing_support::Report(reportFd, i);
  }
}

bool HasValue(engine::KeyValueStore& store, int i) {
  std::string key = Key(i);
  if (i % 3 == 0) return store.GetInt(key, -1) == i;
  if (i % 3 == 1) return store.GetFloat(key, -1) == i + 0.5f;
  return store.GetString(key) == Text(i);
}

TEST(KeyValueStoreKill, EveryAcknowledgedWriteSurvivesSigkill) {
  save_fixtures::TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  std::mt19937 random(20240501);
  int acknowledged = -1;  // highest i known to be committed
  for (int round = 0; round < 40; ++round) {
    const int first = acknowledged + 1;
    ASSERT_TRUE(testing_support::KillAtRandom(
        random, 12, [&](int reportFd) { WriteForever(path, first, reportFd); }, acknowledged))
        << "round " << round;

    engine::KeyValueStore store(path);
    ASSERT_TRUE(store.IsOpen()) << "round " << round;
    for (int i = 0; i <= acknowledged; ++i) ASSERT_TRUE(HasValue(store, i)) << "lost write " << i << " in round " << round;
  }
  EXPECT_GE(acknowledged, 40);
}

}  // namespace
