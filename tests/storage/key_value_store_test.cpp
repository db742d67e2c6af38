#include "engine/storage/key_value_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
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

TEST_F(KeyValueStoreTest, UnopenableAndDamagedFilesAnswerFalseAndLog) {
  save_fixtures::WriteFile(dir.File("plain-file"), "x");
  save_fixtures::WriteFile(dir.File("damaged.sqlite"), std::string(8192, 'Z'));
  // A folder that cannot exist (its parent is a file), and a file that is not a database.
  for (const std::string& bad : {dir.File("plain-file/prefs.sqlite"), dir.File("damaged.sqlite")}) {
    LogCapture log;
    KeyValueStore store(bad);
    EXPECT_FALSE(store.IsOpen()) << bad;
    EXPECT_FALSE(store.SetInt("k", 1)) << bad;
    EXPECT_FALSE(store.SetString("k", "v")) << bad;
    EXPECT_FALSE(store.DeleteKey("k")) << bad;
    EXPECT_FALSE(store.DeleteAll()) << bad;
    EXPECT_FALSE(store.Save()) << bad;
    EXPECT_EQ(store.GetInt("k", 5), 5);
    EXPECT_FALSE(store.HasKey("k"));
    EXPECT_TRUE(log.Contains("[PlayerPrefs]: ")) << bad;
  }
  // The damaged file is left as it was, for a person to look at.
  EXPECT_EQ(save_fixtures::ReadFile(dir.File("damaged.sqlite")), std::string(8192, 'Z'));
}

// A full disk, made real with a file size limit in a child process.
TEST_F(KeyValueStoreTest, FullDiskAnswersFalseAndKeepsEarlierWrites) {
  {
    KeyValueStore store(path);
    ASSERT_TRUE(store.SetInt("before", 1));
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    engine::Log::SetEcho(false);
    signal(SIGXFSZ, SIG_IGN);
    KeyValueStore store(path);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool wrote = store.SetString("big", std::string(200000, 'x'));
    bool stillReads = store.GetInt("before") == 1;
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
