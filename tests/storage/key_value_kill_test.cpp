// A writer killed at random moments must never lose a write it acknowledged.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/key_value_store.h"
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
[[noreturn]] void WriteForever(const std::string& path, int first, int ackFd) {
  engine::Log::SetEcho(false);
  engine::KeyValueStore store(path);
  for (int i = first;; ++i) {
    std::string key = Key(i);
    bool ok = i % 3 == 0 ? store.SetInt(key, i)
              : i % 3 == 1 ? store.SetFloat(key, i + 0.5f)
                           : store.SetString(key, Text(i));
    if (!ok) _exit(2);
    if (write(ackFd, &i, sizeof i) != sizeof i) _exit(3);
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
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      WriteForever(path, acknowledged + 1, fds[1]);
    }
    close(fds[1]);
    // Kill after a random number of acknowledgements, while the next write is under way.
    int wanted = std::uniform_int_distribution<int>(1, 12)(random);
    int value = 0;
    for (int seen = 0; seen < wanted; ++seen) {
      ASSERT_EQ(read(fds[0], &value, sizeof value), static_cast<ssize_t>(sizeof value)) << "writer died";
      acknowledged = value;
    }
    // A spin of random length (no clock involved) spreads the kill over every phase of a write.
    save_fixtures::Spin(std::uniform_int_distribution<int>(0, 3000000)(random));
    kill(child, SIGKILL);
    // Acknowledgements already in the pipe were committed too.
    while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) acknowledged = value;
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped on its own, status " << status;

    engine::KeyValueStore store(path);
    ASSERT_TRUE(store.IsOpen()) << "round " << round;
    for (int i = 0; i <= acknowledged; ++i) ASSERT_TRUE(HasValue(store, i)) << "lost write " << i << " in round " << round;
  }
  EXPECT_GE(acknowledged, 40);
}

}  // namespace
