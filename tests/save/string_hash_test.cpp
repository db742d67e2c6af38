#include "startup/save/string_hash.h"

#include <gtest/gtest.h>

TEST(StringHash, KeysMatchTheOnesEarlierBuildsWrote) {
  struct Case {
    const char* name;
    int hash;
  };
  for (const Case& c : {
           Case{"level", 1594891052},
           Case{"Lives", -649854631},                // odd length: the last unit updates only h1
           Case{"", 371857150},                      // 5381 + 5381 * 1566083941, modulo 2^32
           Case{"a", 372029373},
           Case{"abc", 1099313834},
           Case{"powerUp_0", 1748891497},
           Case{"Skin Controller Save", -539011126},
           Case{"\xC3\xA9", 372029253},              // é: one UTF-16 unit, not its two UTF-8 bytes
           Case{"\xF0\x9F\x98\x80", 1126268081},     // an emoji: a surrogate pair
       }) {
    EXPECT_EQ(HashString(c.name), c.hash) << c.name;
  }
}

TEST(StringHash, Utf8DecodingReplacesBrokenSequences) {
  struct Case {
    std::string utf8;
    std::u16string units;
  };
  for (const Case& c : {
           Case{"A\xC3\xA9Z", u"A\u00e9Z"},
           Case{"\xE2\x82\xAC", u"\u20ac"},
           Case{"\xF0\x9F\x98\x80", u"\U0001F600"},
           Case{"\xFF" "a", u"\ufffda"},                  // not a lead byte
           Case{"\xE2\x82" "a", u"\ufffda"},              // cut short: resumes at the byte that broke it
           Case{"\xC0\xAF", u"\ufffd"},                   // overlong form of '/'
           Case{"\xED\xA0\x80", u"\ufffd"},               // an encoded surrogate
           Case{"\xE2", u"\ufffd"},                       // truncated at the end
       }) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.units);
    EXPECT_EQ(HashString(c.utf8), HashUtf16(c.units));
  }
}
