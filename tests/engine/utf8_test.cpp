#include "engine/data/utf8.h"

#include <gtest/gtest.h>

using engine::utf8::DecodeOptions;

// The two policies the stored formats rely on: the save keys' (surrogates broken, a broken sequence
// replaced as a whole) and the publisher texts' (surrogates kept as units, one replacement per byte).
TEST(Utf8, BothPoliciesDecodeTheSameTextAndDifferOnlyWhereTheyShould) {
  const DecodeOptions strict{};
  const DecodeOptions units{.keepSurrogates = true, .replaceWholeSequence = false};
  struct Case {
    std::string utf8;
    std::u16string strict;
    std::u16string units;
  };
  for (const Case& c : {
           Case{"A\xC3\xA9\xE5\xBC\x80", u"A\u00e9\u5f00", u"A\u00e9\u5f00"},
           Case{"\xF0\x9F\x98\x80", u"\U0001F600", u"\U0001F600"},  // a pair of units
           Case{"\xED\xA0\x80", u"\ufffd", u"\xd800"},             // an encoded lone surrogate
           Case{"\xE2\x82" "a", u"\ufffd" "a", u"\ufffd\ufffd" "a"},  // cut short before 'a'
           Case{"\xC0\xAF", u"\ufffd", u"\ufffd\ufffd"},             // overlong '/'
           Case{"\xF4\x90\x80\x80", u"\ufffd", u"\ufffd\ufffd\ufffd\ufffd"},  // above U+10FFFF
           Case{"\xFF" "b\xE2", u"\ufffd" "b\ufffd", u"\ufffd" "b\ufffd"},
       }) {
    SCOPED_TRACE(::testing::PrintToString(c.utf8));
    EXPECT_EQ(engine::utf8::ToUtf16(c.utf8, strict), c.strict);
    EXPECT_EQ(engine::utf8::ToUtf16(c.utf8, units), c.units);
  }
  EXPECT_EQ(engine::utf8::ToUtf32("\xF0\x9F\x98\x80" "a\xE2\x82"), std::u32string(U"\U0001F600" "a\ufffd"));
}
