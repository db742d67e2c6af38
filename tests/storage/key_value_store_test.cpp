/*
 * Tests the key-value store on real files: what survives closing and reopening, what a read
 * answers when the key or the kind doesn't fit, and how the store copes with a bad path, a damaged
 * file and a full disk. The fixture gives each test a folder and one path in it. A store opens its
 * file in the constructor and closes it at the end of its scope, so the inner blocks act like
 * separate runs of the game on the same file.
 */
#include "engine/storage/key_value_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "tests/support/save_fixtures.h"

using engine::KeyValueStore;
using engine::LogCapture;
using save_fixtures::TempDir;

namespace {

class KeyValueStoreTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string path = dir.File("prefs.sqlite");
};

TEST_F(KeyValueStoreTest, ValuesSurviveReopeningWithTheirKind) {
  // The length of 26 counts the NUL, which would otherwise end the string after one byte.
  const std::string binary("a\0b'; DROP TABLE prefs; --", 26);
  {
    KeyValueStore store(path);
    ASSERT_TRUE(store.IsOpen());
    EXPECT_TRUE(store.SetInt("coins", -42));
    EXPECT_TRUE(store.SetFloat("volume", 0.1f));
    EXPECT_TRUE(store.SetFloat("huge", std::numeric_limits<float>::infinity()));
    EXPECT_TRUE(store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(store.SetString("name", "Ünïcødé ✓"));
    EXPECT_TRUE(store.SetString(binary, binary));  // bound parameters: quotes and NUL are plain data
    EXPECT_TRUE(store.SetString("", "empty key"));
  }
  KeyValueStore store(path);
  EXPECT_EQ(store.GetInt("coins"), -42);
  EXPECT_EQ(store.GetFloat("volume"), 0.1f);
  EXPECT_EQ(store.GetFloat("huge"), std::numeric_limits<float>::infinity());
  // NaN is unequal to itself, so isnan is needed, and the default of 3 would show if the value had
  // been lost.
  EXPECT_TRUE(std::isnan(store.GetFloat("nan", 3)));
  EXPECT_EQ(store.GetString("name"), "Ünïcødé ✓");
  EXPECT_EQ(store.GetString(binary), binary);
  EXPECT_EQ(store.GetString(""), "empty key");
  EXPECT_TRUE(store.HasKey("coins"));
}

TEST_F(KeyValueStoreTest, MissingKeysAndOtherKindsAnswerTheDefault) {
  KeyValueStore store(path);
  store.SetInt("i", 7);
  store.SetFloat("f", 2.5f);
  store.SetString("s", "text");
  struct Case {
    const char* key;
    int asInt;
    float asFloat;
    const char* asString;
  };
  // Defaults are -1, -1.5 and "def"; only the stored kind reads back.
  for (const Case& c : {Case{"i", 7, -1.5f, "def"}, Case{"f", -1, 2.5f, "def"}, Case{"s", -1, -1.5f, "text"},
                        Case{"missing", -1, -1.5f, "def"}}) {
    // Kinds are not converted: the float 2.5 read as an int gives the default -1, not 2.
    EXPECT_EQ(store.GetInt(c.key, -1), c.asInt) << c.key;
    EXPECT_EQ(store.GetFloat(c.key, -1.5f), c.asFloat) << c.key;
    EXPECT_EQ(store.GetString(c.key, "def"), c.asString) << c.key;
  }
  EXPECT_FALSE(store.HasKey("missing"));
  // Setting another kind replaces the value.
  EXPECT_TRUE(store.SetString("i", "now text"));
  EXPECT_EQ(store.GetInt("i", -1), -1);
  EXPECT_EQ(store.GetString("i"), "now text");
}

TEST_F(KeyValueStoreTest, DeleteKeyAndDeleteAllPersist) {
  {
    KeyValueStore store(path);
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetInt("c", 3);
    EXPECT_TRUE(store.DeleteKey("a"));
    // Deleting a key that isn't there counts as success.
    EXPECT_TRUE(store.DeleteKey("never there"));
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(store.Save());
  }
  {
    KeyValueStore store(path);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("b"), 2);
    EXPECT_TRUE(store.DeleteAll());
  }
  KeyValueStore store(path);
  EXPECT_FALSE(store.HasKey("b"));
  EXPECT_FALSE(store.HasKey("c"));
}

TEST_F(KeyValueStoreTest, AnUnopenableFileAnswersFalseAndLogs) {
  save_fixtures::WriteFile(dir.File("plain-file"), "x");
  // A folder that cannot exist: its parent is a file.
  const std::string bad = dir.File("plain-file/prefs.sqlite");
  // Set up before the store, so that what the constructor logs is caught too.
  LogCapture log;
  KeyValueStore store(bad);
  EXPECT_FALSE(store.IsOpen());
  EXPECT_FALSE(store.SetInt("k", 1));
  EXPECT_FALSE(store.SetString("k", "v"));
  EXPECT_FALSE(store.DeleteKey("k"));
  EXPECT_FALSE(store.DeleteAll());
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(store.GetInt("k", 5), 5);
  EXPECT_FALSE(store.HasKey("k"));
  EXPECT_TRUE(log.Contains("[PlayerPrefs]: "));
}

TEST_F(KeyValueStoreTest, ADamagedFileIsMovedAsideAndTheStoreRebuilt) {
  // A real store of a few pages, damaged in different places.
  auto intact = [&] {
    {
      // Closed again by its block before the bytes are read. 400 values of 40 bytes are 16000
      // bytes of text, enough to fill several pages of 4096.
      KeyValueStore store(path);
      for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(40, 'v'));
      store.Save();
    }
    return save_fixtures::ReadFile(path);
  };
  struct Case {
    const char* why;
    std::function<std::string(std::string)> damage;
  };
  for (const Case& c : {
           // An SQLite file starts with a fixed 16-byte signature, which the first two cases
           // destroy. The other two leave it in place, so the damage has to be found deeper in the
           // file.
           Case{"not a database", [](std::string) { return std::string(8192, 'Z'); }},
           Case{"header overwritten", [](std::string db) { return db.replace(0, 16, std::string(16, '\x7f')); }},
           Case{"a page overwritten",
                [](std::string db) { return db.replace(db.size() / 2, 4096, std::string(4096, '\xa5')); }},
           Case{"cut short", [](std::string db) { return db.substr(0, db.size() / 3); }},
       }) {
    // Starts each case with an empty folder, so the copy set aside is numbered 1 each time and
    // nothing of the previous store is left.
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    const std::string damaged = c.damage(intact());
    save_fixtures::WriteFile(path, damaged);
    LogCapture log;
    {
      KeyValueStore store(path);
      ASSERT_TRUE(store.IsOpen()) << c.why;
      EXPECT_TRUE(log.Contains("kept as " + path + ".corrupt-1")) << c.why;
      EXPECT_TRUE(store.SetInt("after", 3)) << c.why;
    }
    EXPECT_EQ(save_fixtures::ReadFile(path + ".corrupt-1"), damaged) << c.why;
    // Rebuilt once: the next start opens the new file quietly.
    LogCapture quiet;
    KeyValueStore again(path);
    EXPECT_EQ(again.GetInt("after"), 3) << c.why;
    EXPECT_FALSE(quiet.Contains("[PlayerPrefs]: ")) << c.why;
    EXPECT_FALSE(save_fixtures::Exists(path + ".corrupt-2")) << c.why;
  }
}

// A full disk, made real with a file size limit in a child process.
TEST_F(KeyValueStoreTest, FullDiskAnswersFalseAndKeepsEarlierWrites) {
  {
    KeyValueStore store(path);
    ASSERT_TRUE(store.SetInt("before", 1));
  }
  // The store above is closed by its block first, as an SQLite connection must not be carried
  // across a fork. The limit goes into a child because it would otherwise stay in force for the
  // tests that follow.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    engine::Log::SetEcho(false);
    // The default action of SIGXFSZ ends the process; with the signal ignored, the write fails
    // with an error the store can report.
    signal(SIGXFSZ, SIG_IGN);
    KeyValueStore store(path);
    // Allows 4096 bytes per file, far below the 200000 of the value. It is set after the store is
    // open, so that opening isn't what fails.
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool wrote = store.SetString("big", std::string(200000, 'x'));
    bool stillReads = store.GetInt("before") == 1;
    // _exit skips the destructors and exit handlers of the test run the child has copied from its
    // parent.
    _exit(!wrote && stillReads ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  KeyValueStore store(path);
  EXPECT_EQ(store.GetInt("before"), 1);
  EXPECT_FALSE(store.HasKey("big"));
  EXPECT_TRUE(store.SetInt("after", 2));
}

}  // namespace
