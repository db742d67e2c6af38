// The store without its static face: loading from damaged files, record shapes, file rotation.

#include "startup/save/save_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "engine/core/log.h"
#include "startup/save/string_hash.h"
#include "tests/support/save_fixtures.h"

using engine::LogCapture;
using save_fixtures::LevelRecord;
using save_fixtures::ListFiles;
using save_fixtures::ReadFile;
using save_fixtures::SaveText;
using save_fixtures::SealedSaveText;
using save_fixtures::TempDir;
using save_fixtures::WriteFile;
using Strings = std::vector<std::string>;

namespace {

// Unsealed texts, as an older version wrote them; the sealed ones are built inside the tests that
// need sequence numbers.
const std::string kLevel3 = SaveText({{"level", R"({"level":3})"}});
const std::string kLevel2 = SaveText({{"level", R"({"level":2})"}});
const std::string kTruncated = kLevel3.substr(0, kLevel3.size() - 20);
// The length is given because the text starts with a zero byte, where a plain C string would end.
const std::string kGarbage = std::string("\x00\xff\x13garbage", 10);
const std::string kEmpty;

// Asking for the record creates it with its defaults if the file had none, so a new save reads as
// level 1.
int LoadedLevel(SaveStore& store) { return store.GetSaveObject<LevelRecord>(HashString("level"), "level")->level; }

TEST(SaveStoreLoad, TakesTheNewestCompleteFileAndKeepsDamagedOnesAside) {
  const std::string sealed2 = SealedSaveText({{"level", R"({"level":2})"}}, 4);
  const std::string sealed3 = SealedSaveText({{"level", R"({"level":3})"}}, 5);
  // Five bytes fewer cut into the closing line while the JSON before it stays whole.
  const std::string sealed3Cut = sealed3.substr(0, sealed3.size() - 5);
  std::string sealed3Changed = sealed3;
  // Swaps one digit for another, so the length still matches and only the checksum is wrong.
  sealed3Changed.replace(sealed3Changed.find(":3}"), 2, ":4");
  struct Case {
    const char* why;
    // For these three pointers null means that the file does not exist, which is different from a
    // file with nothing in it.
    const std::string* save;
    const std::string* backup;
    const std::string* temporary;
    int level;  // 1: a new save
    Strings filesAfter;
    const char* logged;
  };
  // The highest sequence number wins, whichever name the file has; unsealed files count as the
  // oldest. A damaged save or backup is renamed aside, while an unfinished save.tmp stays where it
  // is. A finished save.tmp is moved into place as the save, and the save it replaces becomes the
  // backup.
  for (const Case& c : {
           Case{"both good", &kLevel3, &kLevel2, nullptr, 3, {"save", "save.bak"}, nullptr},
           Case{"truncated save", &kTruncated, &kLevel2, nullptr, 2, {"save.bak", "save.corrupt-1"}, "loaded the previous save"},
           Case{"empty save", &kEmpty, &kLevel2, nullptr, 2, {"save.bak", "save.corrupt-1"}, "loaded the previous save"},
           Case{"only the backup", nullptr, &kLevel2, nullptr, 2, {"save.bak"}, "loaded the previous save"},
           Case{"both damaged", &kGarbage, &kTruncated, nullptr, 1, {"save.bak.corrupt-1", "save.corrupt-1"}, "no loadable save"},
           Case{"damaged, no backup", &kTruncated, nullptr, nullptr, 1, {"save.corrupt-1"}, "no loadable save"},
           Case{"first run", nullptr, nullptr, nullptr, 1, {}, "no save file at "},
           // A kill between the two renames of a write: the finished write is the newest.
           Case{"died between renames", nullptr, &sealed2, &sealed3, 3, {"save", "save.bak"}, "loaded the finished write"},
           Case{"older version died between renames", nullptr, &kLevel2, &kLevel3, 3, {"save", "save.bak"}, "loaded the finished write"},
           Case{"older version died before the renames", &kLevel2, nullptr, &kLevel3, 3, {"save", "save.bak"}, "loaded the finished write"},
           Case{"killed while writing", &sealed2, nullptr, &sealed3Cut, 2, {"save", "save.tmp"}, "ignored the unfinished write"},
           Case{"save cut in its closing line", &sealed3Cut, &sealed2, nullptr, 2, {"save.bak", "save.corrupt-1"}, "cut short"},
           Case{"save changed after writing", &sealed3Changed, &sealed2, nullptr, 2, {"save.bak", "save.corrupt-1"}, "checksum"},
           Case{"the backup is newer", &sealed2, &sealed3, nullptr, 3, {"save", "save.bak"}, "loaded the previous save"},
           Case{"an older version's save beside a newer one", &kLevel3, &sealed2, nullptr, 2, {"save", "save.bak"}, "loaded the previous save"},
       }) {
    TempDir dir;
    if (c.save) WriteFile(dir.File("save"), *c.save);
    if (c.backup) WriteFile(dir.File("save.bak"), *c.backup);
    if (c.temporary) WriteFile(dir.File("save.tmp"), *c.temporary);
    LogCapture log;
    SaveStore store(dir.path());
    store.Load(0);
    ASSERT_TRUE(store.IsLoaded()) << c.why;
    EXPECT_EQ(LoadedLevel(store), c.level) << c.why;
    EXPECT_EQ(ListFiles(dir.path()), c.filesAfter) << c.why;
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << c.why;
    } else {
      // Two good files in their usual order must load without a single log line.
      EXPECT_TRUE(log.Lines().empty()) << c.why;
    }
    // Damaged files keep their bytes, and later saves never touch them.
    store.Save(true, false, {});
    // The first save still leaves a loaded file as the backup; the second replaces that too, so a
    // damaged file can survive only under its own name.
    store.Save(true, false, {});
    for (const auto& name : c.filesAfter) {
      if (name == "save.corrupt-1") {
        EXPECT_EQ(ReadFile(dir.File(name)), *c.save) << c.why;
      }
      if (name == "save.bak.corrupt-1") {
        EXPECT_EQ(ReadFile(dir.File(name)), *c.backup) << c.why;
      }
    }
    // What was loaded is what the next run loads: the saves just written count as the newest.
    SaveStore next(dir.path());
    // The new saves must have been numbered above the files found at the start. Where the backup
    // held sequence 5, a save numbered lower could lose to it here.
    next.Load(0);
    EXPECT_EQ(LoadedLevel(next), c.level) << c.why;
  }
}

TEST(SaveStoreLoad, OnlyRegularFilesWithinTheSizeCapAreRead) {
  struct Case {
    const char* why;
    std::function<void(const std::string& path)> make;
  };
  for (const Case& c : {
           // Opening a FIFO for reading normally blocks until somebody writes to it, so a loader
           // that opened it like a plain file would hang here.
           Case{"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
           Case{"a folder", [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); }},
           Case{"over the cap",
                [](const std::string& path) {
                  std::string huge = kLevel3;
                  // Adds 17825792 spaces (17 << 20), which takes the file over the cap.
                  huge.insert(huge.size() - 2, std::string(size_t{17} << 20, ' '));
                  WriteFile(path, huge);
                }},
       }) {
    TempDir dir;
    c.make(dir.File("save"));
    WriteFile(dir.File("save.bak"), kLevel2);
    LogCapture log;
    SaveStore store(dir.path());
    store.Load(0);
    EXPECT_EQ(LoadedLevel(store), 2) << c.why;
    // What cannot be read is renamed like a damaged file, even a FIFO or a folder, which frees the
    // name for the next save.
    EXPECT_EQ(ListFiles(dir.path()), (Strings{"save.bak", "save.corrupt-1"})) << c.why;
  }
}

TEST(SaveStoreWrite, AClearStartCountsAsNewerThanTheFilesItReplaces) {
  TempDir dir;
  WriteFile(dir.File("save"), SealedSaveText({{"level", R"({"level":7})"}}, 40));
  WriteFile(dir.File("save.bak"), SealedSaveText({{"level", R"({"level":6})"}}, 39));
  {
    SaveStore clear(dir.path());
    // A clear start ignores the old records but not their sequence numbers. The save below moves
    // number 40 to the backup, so if the new file were numbered from 1, the next load would prefer
    // the backup and bring level 7 back.
    clear.CreateClear(0);
    clear.GetSaveObject<LevelRecord>(HashString("level"))->level = 2;
    clear.Save(true, false, {});
  }
  SaveStore next(dir.path());
  next.Load(0);
  EXPECT_EQ(LoadedLevel(next), 2);
}

TEST(SaveStoreLoad, AnotherDamagedFileTakesTheNextFreeName) {
  TempDir dir;
  // The name is taken already, so the newly damaged file must become corrupt-2 and leave this one
  // as it is.
  WriteFile(dir.File("save.corrupt-1"), "older");
  WriteFile(dir.File("save"), kTruncated);
  WriteFile(dir.File("save.bak"), kLevel2);
  SaveStore store(dir.path());
  store.Load(0);
  EXPECT_EQ(ReadFile(dir.File("save.corrupt-1")), "older");
  EXPECT_EQ(ReadFile(dir.File("save.corrupt-2")), kTruncated);
}

TEST(SaveStoreWrite, EachSaveKeepsThePreviousOneAsTheBackup) {
  TempDir dir;
  SaveStore store(dir.path());
  store.Load(0);
  auto* level = store.GetSaveObject<LevelRecord>(HashString("level"));
  // Writes levels 10, 20 and 30 in turn, so the save ends with 30 and the backup with the write
  // before it.
  for (int i = 1; i <= 3; ++i) {
    level->level = i * 10;
    store.Save(true, false, {});
  }
  EXPECT_EQ(ListFiles(dir.path()), (Strings{"save", "save.bak"}));
  EXPECT_EQ(save_fixtures::RecordJson(ReadFile(dir.File("save")), "level"), R"({"bestTime":-1.0,"level":30,"skin":"classic","stars":0})");
  // A record is stored as a JSON text inside JSON, so its quotes appear in the raw file with
  // backslashes.
  EXPECT_NE(ReadFile(dir.File("save.bak")).find(R"(\"level\":)"), std::string::npos);
}

TEST(SaveStoreRecords, ADamagedTextCostsOnlyItsBadPartsAndIsKeptBesideTheSave) {
  struct Case {
    const char* json;
    int level;
    int stars;
    std::string skin;
    const char* logged;
  };
  // Text that is not an object gives a record of defaults. Inside an object each field is judged
  // alone: with level "seven" and stars 2, level falls back to 1 and stars stays 2. Whole numbers
  // out of range are clamped instead, so 2147483648 becomes 2147483647.
  for (const Case& c : {
           Case{"", 1, 0, "classic", "has JSON of the wrong shape, using its defaults"},
           Case{"not json", 1, 0, "classic", "has JSON of the wrong shape, using its defaults"},
           Case{"[1, 2]", 1, 0, "classic", "has JSON of the wrong shape, using its defaults"},
           Case{"7", 1, 0, "classic", "has JSON of the wrong shape, using its defaults"},
           Case{R"({"level":"seven","stars":2})", 1, 2, "classic", R"(field of the wrong shape, using its default: "level" = "seven")"},
           Case{R"({"level":7,"skin":5})", 7, 0, "classic", R"("skin" = 5)"},
           Case{R"({"level":null,"skin":"gold"})", 1, 0, "gold", R"("level" = null)"},
           Case{R"({"level":2147483648,"stars":3})", 2147483647, 3, "classic", R"("/level" = 2147483648 is out of range, clamped to 2147483647)"},
           Case{R"({"level":-2147483649})", -2147483648, 0, "classic", "clamped to -2147483648"},
           Case{R"({"level":1e12,"stars":"x"})", 2147483647, 0, "classic", "clamped to 2147483647"},
       }) {
    TempDir dir;
    SaveStore store(dir.path());
    // Loads from memory, so no save file is involved; the store still uses its directory for texts
    // it keeps aside.
    ASSERT_TRUE(store.LoadFromText(SaveText({{"level", c.json}}), 0));
    LogCapture log;
    auto* level = store.GetSaveObject<LevelRecord>(HashString("level"), "level");
    ASSERT_NE(level, nullptr) << c.json;
    EXPECT_EQ(level->level, c.level) << c.json;
    EXPECT_EQ(level->stars, c.stars) << c.json;
    EXPECT_EQ(level->skin, c.skin) << c.json;
    EXPECT_TRUE(log.Contains("record \"level\" (LevelRecord)")) << c.json;
    EXPECT_TRUE(log.Contains(c.logged)) << c.json;
    // The next save rewrites the record, so its text as it was is kept aside first.
    EXPECT_EQ(ReadFile(dir.File("save.record-1594891052.corrupt-1")), c.json) << c.json;
  }
  // By hash alone the log still tells which record it was.
  SaveStore byHash("/nonexistent");
  byHash.LoadFromText(SaveText({{"level", "not json"}}), 0);
  LogCapture log;
  byHash.GetSaveObject<LevelRecord>(HashString("level"));
  EXPECT_TRUE(log.Contains("record 1594891052 (LevelRecord)"));
  EXPECT_TRUE(log.Contains("its text was: not json"));
}

TEST(SaveStoreRecords, AnIntactTextLeavesNothingAside) {
  TempDir dir;
  SaveStore store(dir.path());
  // The largest int is still within range, so it must pass without being clamped or reported.
  ASSERT_TRUE(store.LoadFromText(SaveText({{"level", R"({"level":-4,"stars":2147483647})"}}), 0));
  LogCapture log;
  EXPECT_EQ(store.GetSaveObject<LevelRecord>(HashString("level"))->level, -4);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(ListFiles(dir.path()).empty());
}

TEST(SaveStoreRecords, NumbersBeyondEveryFieldRangeAreClampedNotUndefined) {
  SaveStore store("/nonexistent");
  ASSERT_TRUE(store.LoadFromText(
      SaveText({{"settings", R"({"lastTicks":1e300,"volume":-3e9,"ratio":2.5,"unlocked":[1e19, -7, 2.0]})"}}), 0));
  auto* s = store.GetSaveObject<save_fixtures::SettingsRecord>(HashString("settings"));
  // 1e300 exceeds the largest long long, and converting such a double directly is undefined
  // behaviour in C++, so it has to be clamped first.
  EXPECT_EQ(s->lastTicks, std::numeric_limits<long long>::max());
  // The field is a float, which can hold -3e9, so the limits of int must not be applied to it.
  EXPECT_EQ(s->volume, -3e9f);
  EXPECT_EQ(s->ratio, 2.5);
  // 1e19 is beyond even a 64-bit signed integer, yet it ends at the limit of the element type,
  // int.
  EXPECT_EQ(s->unlocked[0], std::numeric_limits<int>::max());
  EXPECT_EQ(s->unlocked[1], -7);
  EXPECT_EQ(s->unlocked[2], 2);

  // A hostile record of many wrapped numbers and bad fields loads in a few passes and a few lines.
  std::string many = R"({"unlocked":[)";
  // Every element lies below the int minimum of -2147483648, so all 50000 have to be clamped.
  for (int i = 0; i < 50000; ++i) many += i ? ",-3000000000" : "-3000000000";
  many += "]";
  // Adds 5000 fields named f0 to f4999, so the bad values have to be found in a large object.
  for (int i = 0; i < 5000; ++i) many += ",\"f" + std::to_string(i) + "\":1";
  many += R"(,"enabled":"yes","ratio":"half"})";
  SaveStore hostile("/nonexistent");
  ASSERT_TRUE(hostile.LoadFromText(SaveText({{"settings", many}}), 0));
  LogCapture log;
  auto* h = hostile.GetSaveObject<save_fixtures::SettingsRecord>(HashString("settings"));
  ASSERT_EQ(h->unlocked.size(), 50000u);
  EXPECT_EQ(h->unlocked[49999], std::numeric_limits<int>::min());
  // "yes" is not a boolean, so the field falls back to its default, which is true.
  EXPECT_TRUE(h->enabled);
  // One message for each clamped number would give 50000 lines, so the limit proves that repeated
  // problems are not logged one by one.
  EXPECT_LT(log.Lines().size(), 12u);
}

}  // namespace
