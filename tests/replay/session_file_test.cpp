/*
 * Turns a small session into JSON and back, and checks both that nothing is lost and that
 * unacceptable text is refused with a reason. An empty reason means success. Refusals come in two
 * groups: text altered after writing, which the header checks or the checksum catch, and sessions
 * altered before writing, whose checksum is right and whose content has to be checked by itself.
 */
#include <gtest/gtest.h>

#include <functional>

#include "startup/replay/session_file.h"

namespace {

// Values that a careless number format would spoil: the largest 64-bit seed, a hash with its top
// bit set, nanosecond times beyond the 2^53 up to which a double holds every integer, and floats
// such as 20.1 with no exact binary form. Three hashes make three frames, so stamps run from 0 to
// 2.
SessionFile SmallSession() {
  SessionFile s;
  s.build = "1.2.3";
  s.width = 360;
  s.height = 640;
  s.gameplaySeed = 18446744073709551615ULL;
  s.cosmeticSeed = 7;
  s.input.Add(1, {engine::PointerEventType::Down, {10.25f, 20.1f}});
  s.input.Add(1, {engine::PointerEventType::Up, {10.25f, 20.1f}});
  s.input.Add(2, {engine::PointerEventType::Move, {0.1f, 639.9f}});
  s.app = {{0, SessionAppEvent::Kind::Focus, 0, 0}, {1, SessionAppEvent::Kind::Size, 400, 700}};
  s.clock = {{0, 1767225600123456789LL}, {2, 1767225601000000000LL}};
  s.frameHashes = {1, 0xfedcba9876543210ULL, 3};
  return s;
}

TEST(SessionFile, RoundTripsExactly) {
  SessionFile s = SmallSession();
  SessionFile back;
  ASSERT_EQ(SessionFile::FromJson(s.ToJson(), "1.2.3", back), "");
  EXPECT_EQ(back, s);
}

TEST(SessionFile, RefusesOtherBuildsAndDamagedFiles) {
  const std::string good = SmallSession().ToJson();
  // Alters the text but leaves the stored checksum alone. A pattern that is not found fails the
  // test, so no case can go on with unchanged text.
  auto flipped = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return t.replace(at, from.size(), to);
  };
  // The reasons also fix the order of the checks: a changed version is reported as such although
  // the checksum no longer fits either, and a forged build name that passes the build check is
  // then caught by the checksum.
  struct Case {
    std::string text;
    std::string build;
    std::string reason;
  } cases[] = {
      {good, "1.2.4", "recorded by build 1.2.3, this is build 1.2.4"},
      {flipped("\"version\": 1", "\"version\": 2"), "1.2.3", "format version 2 is not the one this build reads (1)"},
      {flipped("10.25", "10.26"), "1.2.3", "damaged: the checksum does not match the content"},
      {flipped("\"build\": \"1.2.3\"", "\"build\": \"1.2.4\""), "1.2.4", "damaged: the checksum does not match"},
      {good.substr(0, good.size() / 2), "1.2.3", "damaged: not a JSON object"},
      {flipped("screws-session", "other-thing"), "1.2.3", "not a recorded session of this game"},
      {"", "1.2.3", "damaged: not a JSON object"},
  };
  for (const Case& c : cases) {
    // Filled beforehand to show that a refused text leaves the caller's session as it was.
    SessionFile out = SmallSession();
    out.build = "untouched";
    std::string reason = SessionFile::FromJson(c.text, c.build, out);
    EXPECT_NE(reason.find(c.reason), std::string::npos) << "got: " << reason << "\nwanted: " << c.reason;
    EXPECT_EQ(out.build, "untouched");
  }
}

TEST(SessionFile, RefusesContentOutOfPlaceEvenWithAGoodChecksum) {
  // Stamps past the end or out of order, which a writer of this build never produces.
  struct Case {
    std::function<void(SessionFile&)> edit;
    const char* reason;
  } cases[] = {
      {[](SessionFile& s) { s.input.Add(3, {}); }, "damaged: input is malformed"},
      {[](SessionFile& s) { s.app.push_back({0, SessionAppEvent::Kind::Pause, 1, 0}); }, "damaged: app is malformed"},
      {[](SessionFile& s) { s.app.push_back({2, SessionAppEvent::Kind::Size, 0, 10}); }, "damaged: app is malformed"},
      {[](SessionFile& s) { s.clock.push_back({1, 5}); }, "damaged: clock is malformed"},
      {[](SessionFile& s) { s.width = 0; }, "damaged: screen is malformed"},
      {[](SessionFile& s) { s.frameTime = 0; }, "damaged: frameTime is malformed"},
  };
  // ToJson computes the checksum over the edited content, so only the check of each part can
  // refuse it: input on frame 3 of three frames, an app event on 0 after one on 1, a clock reading
  // on 1 after one on 2.
  for (const Case& c : cases) {
    SessionFile s = SmallSession();
    c.edit(s);
    SessionFile out;
    EXPECT_EQ(SessionFile::FromJson(s.ToJson(), "1.2.3", out), c.reason);
  }
}

}  // namespace
