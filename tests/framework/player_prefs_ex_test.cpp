/*
 * Pins down how typed preferences are kept in plain PlayerPrefs entries: arrays, vectors and
 * colours as Base64 text in one string, a bool as one int, a 64-bit number as two ints. The first
 * test compares the stored text byte by byte, so a change of layout that would orphan existing
 * saves shows up even if reading and writing still agree with each other. Later tests put short,
 * foreign or damaged entries into the store directly and check what the getters answer and log.
 * Each test has its own data folder, and within a test the same key is often overwritten.
 */
#include "framework/save/player_prefs_ex.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/crypto/base64.h"
#include "engine/storage/paths.h"
#include "engine/storage/player_prefs.h"
#include "tests/support/save_fixtures.h"
#include "tests/support/test_runtime.h"

using engine::Color;
using engine::PlayerPrefs;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

namespace {

struct PrefsEx : ::testing::Test {
  // Declared before the runtime because the runtime's initialiser uses its path, and destroyed
  // after it for the same reason.
  save_fixtures::TempDir dir;
  engine::Runtime rt{(engine::SetPersistentDataPath(dir.path()), testing_support::VirtualOptions())};
  engine::LogCapture log;
  ~PrefsEx() override { engine::SetPersistentDataPath(""); }
};

// Takes ints so that values above 127 can be listed without a narrowing error, and appends one at
// a time so that zero bytes are kept; building from a C string would stop at the first of them.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(static_cast<char>(v));
  return s;
}
std::string B64(std::initializer_list<int> b) { return engine::crypto::Base64Encode(Bytes(b)); }

// One stored kind: what the setter must leave in the store, written out byte by byte, and a check that
// the getter reads the same value back.
struct LayoutCase {
  const char* name;
  // Both functions use the key "k", so each case overwrites the entry of the case before it.
  std::function<bool()> set;
  std::string stored;
  std::function<void()> readBack;
};

}  // namespace

// The first byte is a type tag and numbers follow with the low byte first: {1, -2} is tag 1, then
// 01 00 00 00 and FE FF FF FF. A single vector, quaternion or colour carries tag 0, the same as a
// float array, while arrays of them have tags 4 to 7. Those kinds store no count; it follows from
// the length.
TEST_F(PrefsEx, EveryKindIsStoredInItsByteLayoutAndReadsBack) {
  // Two kinds need more than a tag. Nine bools are tag 2, a four-byte count, then bits from the
  // lowest up: indexes 0 and 2 give 0x05, and index 8 starts a new byte with 0x01. Strings are tag
  // 3 and one length byte each, all in Base64, then a bar and the joined characters: "ab", "" and
  // "c" give 3, 2, 0, 1 and "|abc".
  const LayoutCase cases[] = {
      {"int array", [] { return PlayerPrefsEx::SetIntArray("k", {1, -2}); },
       B64({1, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}),
       [] { EXPECT_EQ(PlayerPrefsEx::GetIntArray("k"), (std::vector<int>{1, -2})); }},
      {"float array", [] { return PlayerPrefsEx::SetFloatArray("k", {1.0f, -0.5f}); },
       B64({0, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xBF}),
       [] { EXPECT_EQ(PlayerPrefsEx::GetFloatArray("k"), (std::vector<float>{1.0f, -0.5f})); }},
      {"vector2", [] { return PlayerPrefsEx::SetVector2("k", {2.0f, 0.0f}); },
       B64({0, 0, 0, 0, 0x40, 0, 0, 0, 0}), [] { EXPECT_EQ(PlayerPrefsEx::GetVector2("k"), Vec2(2, 0)); }},
      {"vector3", [] { return PlayerPrefsEx::SetVector3("k", {1, 2, -2}); },
       B64({0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0, 0xC0}),
       [] { EXPECT_EQ(PlayerPrefsEx::GetVector3("k"), Vec3(1, 2, -2)); }},
      {"quaternion", [] { return PlayerPrefsEx::SetQuaternion("k", {0, 0, 0, 1}); },
       B64({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F}),
       [] {
         // The stored order is x, y, z, w, so the single 1.0 at the end of the bytes must come
         // back as w.
         Quat q = PlayerPrefsEx::GetQuaternion("k");
         EXPECT_EQ(q.w, 1.0f);
         EXPECT_EQ(q.x, 0.0f);
       }},
      {"colour", [] { return PlayerPrefsEx::SetColor("k", {1, 0, 0.5f, 1}); },
       B64({0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0, 0, 0x80, 0x3F}),
       [] { EXPECT_EQ(PlayerPrefsEx::GetColor("k"), Color(1, 0, 0.5f, 1)); }},
      {"vector2 array", [] { return PlayerPrefsEx::SetVector2Array("k", {{1, 2}}); },
       B64({4, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40}),
       [] { EXPECT_EQ(PlayerPrefsEx::GetVector2Array("k"), (std::vector<Vec2>{{1, 2}})); }},
      {"vector3 array", [] { return PlayerPrefsEx::SetVector3Array("k", {{0, 0, 1}}); },
       B64({5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F}),
       [] { EXPECT_EQ(PlayerPrefsEx::GetVector3Array("k"), (std::vector<Vec3>{{0, 0, 1}})); }},
      {"quaternion array", [] { return PlayerPrefsEx::SetQuaternionArray("k", {Quat{}}); },
       B64({6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F}),
       [] { EXPECT_EQ(PlayerPrefsEx::GetQuaternionArray("k").at(0).w, 1.0f); }},
      {"colour array", [] { return PlayerPrefsEx::SetColorArray("k", {Color(0, 0, 0, 1)}); },
       B64({7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F}),
       [] { EXPECT_EQ(PlayerPrefsEx::GetColorArray("k"), (std::vector<Color>{Color(0, 0, 0, 1)})); }},
      {"bool array of 9", [] { return PlayerPrefsEx::SetBoolArray("k", {1, 0, 1, 0, 0, 0, 0, 0, 1}); },
       B64({2, 9, 0, 0, 0, 0x05, 0x01}),
       [] { EXPECT_EQ(PlayerPrefsEx::GetBoolArray("k"), (std::vector<bool>{1, 0, 1, 0, 0, 0, 0, 0, 1})); }},
      {"string array", [] { return PlayerPrefsEx::SetStringArray("k", {"ab", "", "c"}); },
       B64({3, 2, 0, 1}) + "|abc",
       [] { EXPECT_EQ(PlayerPrefsEx::GetStringArray("k"), (std::vector<std::string>{"ab", "", "c"})); }},
      // Lengths count UTF-16 units: one for each of these two characters.
      {"string array, Chinese", [] { return PlayerPrefsEx::SetStringArray("k", {"\xE4\xB8\xAD\xE6\x96\x87"}); },
       B64({3, 2}) + "|\xE4\xB8\xAD\xE6\x96\x87",
       [] { EXPECT_EQ(PlayerPrefsEx::GetStringArray("k").at(0), "\xE4\xB8\xAD\xE6\x96\x87"); }},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.set());
    EXPECT_EQ(PlayerPrefs::GetString("k"), c.stored);
    c.readBack();
  }
  // Any mismatch in tag or length would have been logged, so an empty log shows that each getter
  // accepted its own layout.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefsEx, BoolsAndLongsUseIntEntries) {
  EXPECT_TRUE(PlayerPrefsEx::SetBool("b", true));
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 1);
  EXPECT_TRUE(PlayerPrefsEx::GetBool("b"));
  PlayerPrefs::SetInt("two", 2);  // only 1 is true
  // The stored 2 reads as false even though the default is true: a default applies when the key is
  // missing, not when its value is odd.
  EXPECT_FALSE(PlayerPrefsEx::GetBool("two", true));
  EXPECT_TRUE(PlayerPrefsEx::GetBool("missing", true));
  EXPECT_FALSE(PlayerPrefsEx::GetBool("missing"));

  // A long is split into its low and high 32 bits, each stored as a signed int. 1 << 32 gives 0
  // and 1. In 0x7FFFFFFF80000000 the low half is stored as a negative number, so it must be joined
  // back as unsigned bits; sign extension would overwrite the high half.
  struct {
    int64_t value;
    int low, high;
  } longs[] = {{-1, -1, -1}, {int64_t{1} << 32, 0, 1}, {0x7FFFFFFF80000000LL, INT32_MIN, INT32_MAX}, {5, 5, 0}};
  for (auto c : longs) {
    SCOPED_TRACE(c.value);
    PlayerPrefsEx::SetLong("l", c.value);
    EXPECT_EQ(PlayerPrefs::GetInt("l_lowBits"), c.low);
    EXPECT_EQ(PlayerPrefs::GetInt("l_highBits"), c.high);
    EXPECT_EQ(PlayerPrefsEx::GetLong("l"), c.value);
  }
  EXPECT_EQ(PlayerPrefsEx::GetLong("none"), 0);
  EXPECT_EQ(PlayerPrefsEx::GetLong("none", -5), -5);
  PlayerPrefs::SetInt("half_lowBits", 7);  // the missing high half takes the default's
  // The default 3 << 32 supplies the high half 3 and the store supplies the low half 7, which
  // gives 12884901895.
  EXPECT_EQ(PlayerPrefsEx::GetLong("half", int64_t{3} << 32), (int64_t{3} << 32) | 7);
}

TEST_F(PrefsEx, ShortOrMissingVectorsGiveTheirZeroAndDefaultsOnlyForMissingKeys) {
  PlayerPrefsEx::SetVector2("v2", {1, 2});
  // The entry holds two floats where three are needed. It exists, so the result is the zero
  // vector, even when the caller passes a default as in the next check.
  EXPECT_EQ(PlayerPrefsEx::GetVector3("v2"), Vec3(0, 0, 0));
  EXPECT_EQ(PlayerPrefsEx::GetVector3("v2", Vec3(9, 9, 9)), Vec3(0, 0, 0));
  EXPECT_EQ(PlayerPrefsEx::GetColor("none"), Color(0, 0, 0, 0));
  EXPECT_EQ(PlayerPrefsEx::GetColor("none", Color::White()), Color::White());
  // For a quaternion the fallback is the identity with w at 1, since four zeros would not be a
  // rotation.
  Quat q = PlayerPrefsEx::GetQuaternion("v2");
  EXPECT_EQ(q.w, 1.0f);
  // For arrays the default is a value and a count: a missing key gives 4 three times. An array
  // stored empty is present and stays empty.
  EXPECT_EQ(PlayerPrefsEx::GetIntArray("none", 4, 3), (std::vector<int>{4, 4, 4}));
  PlayerPrefsEx::SetIntArray("empty", {});
  EXPECT_TRUE(PlayerPrefsEx::GetIntArray("empty", 4, 3).empty());
  EXPECT_EQ(PlayerPrefsEx::GetStringArray("none", "x", 2), (std::vector<std::string>{"x", "x"}));
}

TEST_F(PrefsEx, BadEntriesAreLoggedReadEmptyAndLeftAlone) {
  // Two kinds of failure are told apart. Bytes that cannot be split into whole values, or text
  // that is not Base64, are reported as corrupt; a readable entry with another type's tag is
  // reported as not being that type.
  struct {
    const char* stored;
    std::function<bool()> readsEmpty;
    const char* message;
  } cases[] = {
      {"AAAAgD8=" /* float array [1] */, [] { return PlayerPrefsEx::GetIntArray("k").empty(); }, "k is not a Int32 array"},
      {"AQAA" /* 3 bytes: not a whole int */, [] { return PlayerPrefsEx::GetIntArray("k").empty(); },
       "Corrupt preference file for k"},
      {"not base64!", [] { return PlayerPrefsEx::GetFloatArray("k").empty(); }, "Corrupt preference file for k"},
      {"AgkAAA==" /* 4 bytes */, [] { return PlayerPrefsEx::GetBoolArray("k").empty(); }, "Corrupt preference file for k"},
      {"AQkAAAA=", [] { return PlayerPrefsEx::GetBoolArray("k").empty(); }, "k is not a boolean array"},
      {"Aw|ab", [] { return PlayerPrefsEx::GetStringArray("k").empty(); }, "Corrupt preference file for k"},
      {"AwU=|abc" /* wants 5 characters */, [] { return PlayerPrefsEx::GetStringArray("k").empty(); },
       "Corrupt preference file for k"},
      {"AQI=|ab", [] { return PlayerPrefsEx::GetStringArray("k").empty(); }, "k is not a string array"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Several cases expect the same message, so without clearing the log an earlier case could
    // satisfy a later check.
    log.Clear();
    PlayerPrefs::SetString("k", c.stored);
    EXPECT_TRUE(c.readsEmpty());
    EXPECT_TRUE(log.Contains(c.message));
    // A failed read must not rewrite or delete the entry, since another getter may still be able
    // to read it.
    EXPECT_EQ(PlayerPrefs::GetString("k"), c.stored);
  }
}

// A count that disagrees with the number of bit bytes is not treated as corruption, unlike an
// entry too short to hold the count itself.
TEST_F(PrefsEx, BoolArrayCountRulesTheBits) {
  // Count 3 with two bytes of bits: excess bits dropped; count 10 with one byte: missing bits false.
  PlayerPrefs::SetString("k", B64({2, 3, 0, 0, 0, 0xFF, 0xFF}));
  EXPECT_EQ(PlayerPrefsEx::GetBoolArray("k"), (std::vector<bool>{1, 1, 1}));
  PlayerPrefs::SetString("k", B64({2, 10, 0, 0, 0, 0xFF}));
  EXPECT_EQ(PlayerPrefsEx::GetBoolArray("k"), (std::vector<bool>{1, 1, 1, 1, 1, 1, 1, 1, 0, 0}));
}

TEST_F(PrefsEx, StringsOf255CharactersAreTheLongestStored) {
  // Each length is stored in one byte, which makes 255 the limit.
  EXPECT_TRUE(PlayerPrefsEx::SetStringArray("k", {std::string(255, 'a')}));
  EXPECT_EQ(PlayerPrefsEx::GetStringArray("k").at(0).size(), 255u);
  // One string that is too long rejects the whole array. Nothing is written, not even the valid
  // first element, so an earlier value under the key would not be half replaced.
  EXPECT_FALSE(PlayerPrefsEx::SetStringArray("other", {"ok", std::string(256, 'a')}));
  EXPECT_TRUE(log.Contains("Strings cannot be longer than 255 characters when setting other"));
  EXPECT_FALSE(PlayerPrefs::HasKey("other"));
}

TEST_F(PrefsEx, ShowArrayTypeNamesTheStoredType) {
  PlayerPrefsEx::SetVector3Array("v", {{1, 2, 3}});
  PlayerPrefsEx::SetStringArray("s", {"a"});
  PlayerPrefsEx::ShowArrayType("v");
  PlayerPrefsEx::ShowArrayType("s");
  PlayerPrefsEx::ShowArrayType("missing");
  EXPECT_TRUE(log.Contains("v is a Vector3 array"));
  EXPECT_TRUE(log.Contains("s is a String array"));
  // Two lines for three calls: a missing key is passed over without a message.
  EXPECT_EQ(log.Lines().size(), 2u);
}
