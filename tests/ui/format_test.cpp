/*
 * Checks the placeholder formatter by its finished strings. One table drives the valid cases: each
 * row formats its arguments as the table is built, and a loop then compares the results with the
 * expected text. A second test gives it placeholders that cannot be filled and expects the text
 * back unchanged, with one log entry for each.
 */
#include "engine/ui/format.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/log.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {
struct Case {
  const char* name;
  std::string got;
  const char* want;
};
}  // namespace

// Rounding carries through the grouping, so -999999.6 under N0 becomes -1,000,000. Time fields
// hold what is left after the larger units: 3725 s is 1 h 2 min 5 s, so mm:ss shows 02:05 and the
// hour is dropped. Fractions of a second are cut, not rounded: 125.9 gives 02:05.
TEST(Format, Cases) {
  const Case cases[] = {
      {"plain", Format("Level {0}", 12), "Level 12"},
      {"two", Format("{0}/{1}", 3, 5), "3/5"},
      {"any order and repeated", Format("{1}-{0}-{1}", "a", "b"), "b-a-b"},
      {"escaped braces", Format("{{{0}}} {{}}", 7), "{7} {}"},
      {"text", Format("Hi {0}!", std::string("Ann")), "Hi Ann!"},
      {"bool", Format("{0}", true), "True"},
      {"float shortest", Format("{0}", 0.1f), "0.1"},
      {"double shortest", Format("{0}", 2.5), "2.5"},
      {"F2", Format("{0:F2}", 3.14159), "3.14"},
      {"F2 tie away from zero", Format("{0:F2}", 2.345), "2.35"},
      {"F0 tie", Format("{0:F0}", 0.5), "1"},
      {"F1 rounds to unsigned zero", Format("{0:F1}", -0.04), "0.0"},
      {"F2 integer", Format("{0:F2}", 5), "5.00"},
      {"N0", Format("{0:N0}", 1234567), "1,234,567"},
      {"N2", Format("{0:N2}", 1234.5), "1,234.50"},
      {"N0 negative", Format("{0:N0}", -999999.6), "-1,000,000"},
      {"D2", Format("{0:D2}", 7), "07"},
      {"D3 negative", Format("{0:D3}", -5), "-005"},
      {"X2", Format("#{0:X2}{1:X2}{2:X2}", 255, 0, 171), "#FF00AB"},
      {"x lower", Format("{0:x}", 3054), "bee"},
      {"X of negative int", Format("{0:X}", -1), "FFFFFFFF"},
      {"custom 00", Format("{0:00}", 5), "05"},
      {"custom 0.00", Format("{0:0.00}", 2.5), "2.50"},
      {"custom #,##0", Format("{0:#,##0}", 1234567.8), "1,234,568"},
      {"custom #.##", Format("{0:#.##}", 0.5), ".5"},
      {"custom 0.#", Format("{0:0.#}", 3.0), "3"},
      {"P0", Format("{0:P0}", 0.256), "26%"},
      {"alignment right", Format("[{0,5}]", 42), "[   42]"},
      {"alignment left", Format("[{0,-5}]", 42), "[42   ]"},
      {"mm:ss from duration", Format("{0:mm\\:ss}", 75s), "01:15"},
      {"mm:ss from seconds", Format("{0:mm\\:ss}", 125.9f), "02:05"},
      {"hh:mm:ss", Format("{0:hh\\:mm\\:ss}", std::chrono::seconds(3 * 3600 + 7 * 60 + 9)), "03:07:09"},
      {"minutes over an hour", Format("{0:mm\\:ss}", 3725s), "02:05"},
      {"duration default", Format("{0}", 90s), "00:01:30"},
      {"milliseconds", Format("{0:ss\\.ff}", 1250ms), "01.25"},
      {"text around time", Format("Time {0:m\\:ss} left", 65s), "Time 1:05 left"},
  };
  // A mismatch does not stop the loop, so the name is what identifies the failing row.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(Format, BadPlaceholdersAreLoggedAndKept) {
  LogCapture log;
  // Indexes start at 0, so {1} has no argument when only one is passed.
  EXPECT_EQ(Format("a {1} b", 5), "a {1} b");
  EXPECT_EQ(Format("a {x} b", 5), "a {x} b");
  EXPECT_EQ(Format("open {0", 5), "open {0");
  EXPECT_EQ(log.Count("[Format]"), 3);
}
