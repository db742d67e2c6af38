/*
 * Fixes the text format of a save in two layers. The inner one is JSON holding the records and
 * times, checked by writing and reading back and by feeding the parser broken input. The outer one
 * is a closing line with checksum, length and sequence number, which tells a complete file from a
 * cut or changed one. Files without that line are still accepted, with sequence 0.
 */
#include "startup/save/save_file_format.h"

#include <gtest/gtest.h>

#include <chrono>

#include "startup/save/save_container.h"
#include "tests/support/save_fixtures.h"

using namespace std::chrono;

TEST(SaveFileFormat, RoundTripsEveryFieldAsReadableJson) {
  GlobalSaveData data;
  // Record texts are opaque to the format: a negative hash, a text that is not JSON, with quotes
  // and a line break, and an empty text must all come back unchanged.
  data.saveObjects = {{1594891052, R"({"level":3})"}, {-5, "not even json \"quoted\"\n"}, {0, ""}};
  // Printed as a float this is 12.3; widened to double first, it would show a long tail of digits.
  data.gameTime = 12.3f;
  data.lastFlushTime = 40;
  data.Time = 41.5f;
  data.lastExitTime = system_clock::time_point(milliseconds(1714557600123));
  std::string text = SerializeGlobalSave(data);
  // A person reading the file sees short numbers and a UTC date.
  EXPECT_NE(text.find("\"gameTime\": 12.3,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"lastExitTime\": \"2024-05-01T10:00:00.123Z\""), std::string::npos) << text;
  // This also fails if saveObjects is missing, because find then returns npos, the largest value.
  EXPECT_LT(text.find("saveObjects"), text.find("gameTime"));

  GlobalSaveData back;
  std::string error;
  ASSERT_TRUE(ParseGlobalSave(text, back, error)) << error;
  EXPECT_EQ(back.saveObjects, data.saveObjects);
  // Exact comparison is intended: the short printed number must still read back as the same float.
  EXPECT_EQ(back.gameTime, data.gameTime);
  EXPECT_EQ(back.lastFlushTime, data.lastFlushTime);
  EXPECT_EQ(back.Time, data.Time);
  EXPECT_EQ(back.lastExitTime, data.lastExitTime);
}

TEST(SaveFileFormat, RejectsAnythingButACompleteSave) {
  const std::string good = SerializeGlobalSave({{{1, "{}"}}, 1, {}, 2, 3});
  struct Case {
    const char* why;
    std::string text;
  };
  // Each case breaks one thing. The hash 4294967296, for example, is 2 to the power 32, one more
  // than 32 bits can hold.
  for (const Case& c : {
           Case{"empty", ""},
           Case{"truncated", good.substr(0, good.size() / 2)},
           Case{"not an object", "[1,2]"},
           Case{"no record array", R"({"gameTime": 1})"},
           Case{"records not an array", R"({"saveObjects": {}})"},
           Case{"record not an object", R"({"saveObjects": [5]})"},
           Case{"hash missing", R"({"saveObjects": [{"json": "{}"}]})"},
           Case{"hash as text", R"({"saveObjects": [{"hash": "1", "json": "{}"}]})"},
           Case{"hash fractional", R"({"saveObjects": [{"hash": 1.5, "json": "{}"}]})"},
           Case{"hash too wide", R"({"saveObjects": [{"hash": 4294967296, "json": "{}"}]})"},
           Case{"json not text", R"({"saveObjects": [{"hash": 1, "json": {}}]})"},
           Case{"time not a number", R"({"saveObjects": [], "gameTime": "1"})"},
           Case{"date not text", R"({"saveObjects": [], "lastExitTime": 5})"},
       }) {
    GlobalSaveData out;
    // No case contains 99, so a parser that wrote fields before it failed would be noticed.
    out.gameTime = 99;
    std::string error;
    EXPECT_FALSE(ParseGlobalSave(c.text, out, error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
    EXPECT_EQ(out.gameTime, 99) << c.why << ": a failed parse leaves the output alone";
  }
  // Optional fields may be missing; a bad date costs only the date.
  GlobalSaveData out;
  std::string error;
  // The hash is the lowest 32-bit signed value, which is still in range, unlike the too wide one
  // above.
  ASSERT_TRUE(ParseGlobalSave(R"({"saveObjects": [{"hash": -2147483648, "json": ""}], "lastExitTime": "soon"})", out,
                              error));
  EXPECT_EQ(out.saveObjects[0].hash, -2147483648);
  EXPECT_EQ(out.lastExitTime, system_clock::time_point{});
  EXPECT_EQ(out.gameTime, 0);
}

TEST(SaveFileFormat, UtcDates) {
  struct Case {
    const char* text;
    bool ok;
    int64_t millis;
  };
  // A fraction counts as decimal digits of a second, so .5 is 500 ms, and both it and the final Z
  // may be left out. A point with no digits after it is refused.
  for (const Case& c : {
           Case{"1970-01-01T00:00:00.000Z", true, 0},
           Case{"2024-05-01T10:00:00.123Z", true, 1714557600123},
           Case{"2024-05-01T10:00:00Z", true, 1714557600000},
           Case{"2024-05-01T10:00:00.5", true, 1714557600500},
           Case{"1969-12-31T23:59:59.999Z", true, -1},
           Case{"2024-13-01T10:00:00Z", false, 0},
           Case{"2024-05-01 10:00:00Z", false, 0},
           Case{"2024-05-01T10:00:00.Z", false, 0},
           Case{"2024-05-01T10:00:00Zjunk", false, 0},
           Case{"9999-01-01T00:00:00Z", false, 0},  // beyond what the clock can hold
       }) {
    system_clock::time_point t{};
    EXPECT_EQ(ParseUtcTime(c.text, t), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(duration_cast<milliseconds>(t.time_since_epoch()).count(), c.millis) << c.text;
  }
  // One millisecond before the epoch has to round down to second 59 with 999 ms; rounding toward
  // zero would give second 0 and a negative fraction.
  EXPECT_EQ(FormatUtcTime(system_clock::time_point(milliseconds(-1))), "1969-12-31T23:59:59.999Z");
}

TEST(SaveContainer, TheClosingLineMarksACompleteUnchangedFile) {
  // Sealed by another CRC-32 implementation (zlib's), so the checksum is the standard one.
  const std::string sealed = save_fixtures::ReadFile(std::string(SCREWS_SOURCE_DIR) + "/tests/fuzz/seeds/save_loader/sealed.json");
  ASSERT_FALSE(sealed.empty());
  // Searches from the end, so the body stops exactly where the closing line starts.
  const std::string body = sealed.substr(0, sealed.rfind("#end"));
  std::string changed = sealed;
  // 88.25 becomes 98.25: the length stays the same and the JSON stays valid, so only the checksum
  // can reveal the change.
  changed[changed.find("88.25")] = '9';
  std::string resealed = body;
  SealSaveContainer(resealed, 12);
  // Equal bytes mean that the checksum, the length and the layout of the line all agree with the
  // stored file.
  EXPECT_EQ(resealed, sealed);
  struct Case {
    const char* why;
    std::string text;
    ContainerState state;
    uint64_t sequence;
  };
  // Losing just the final line break already counts as broken. A body with no closing line at all
  // is unsealed, not broken, so older saves still load.
  for (const Case& c : {
           Case{"sealed", sealed, ContainerState::Sealed, 12},
           Case{"plain JSON of an older version", body, ContainerState::Unsealed, 0},
           Case{"cut in the closing line", sealed.substr(0, sealed.size() - 4), ContainerState::Broken, 0},
           Case{"cut before the line break", sealed.substr(0, sealed.size() - 1), ContainerState::Broken, 0},
           Case{"changed after sealing", changed, ContainerState::Broken, 0},
           Case{"a line lost", body.substr(body.find('\n') + 1) + sealed.substr(body.size()), ContainerState::Broken, 0},
           Case{"not our closing line", body + "#note\n", ContainerState::Broken, 0},
           Case{"fields out of order", body + "#end crc32=0 length=1 sequence=1\n", ContainerState::Broken, 0},
       }) {
    SaveContainer box = OpenSaveContainer(c.text);
    EXPECT_EQ(box.state, c.state) << c.why;
    EXPECT_EQ(box.sequence, c.sequence) << c.why;
    if (c.state == ContainerState::Broken) {
      EXPECT_FALSE(box.error.empty()) << c.why;
    } else {
      EXPECT_EQ(box.body, body) << c.why;
    }
  }
}
