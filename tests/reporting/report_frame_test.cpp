/*
 * Checks the pieces a report is built from, without a server or a runtime: the text frame around a
 * payload, the clock and random-string helpers, and the store of pending records. Frames and
 * random strings differ from call to call, so those tests repeat and check lengths and character
 * sets instead of fixed text. The store is checked by reading JSON in and writing it out, and by
 * copying it through a filter.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>

#include "reporting/report/data_code_utils.h"
#include "reporting/report/pending_data.h"
#include "reporting/report/report_helper.h"

namespace {

int HexValue(const std::string& s, size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16); }

// The cast matters because isalnum is undefined for negative values, which a plain char can hold.
bool FillerChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || std::string("-+~!@").find(c) != std::string::npos;
}

}  // namespace

TEST(ReportFrame, AnEmptyArrayIsFramedAsPublished) {
  for (int run = 0; run < 50; ++run) {
    std::string f = DataCodeUtils::Encode("[]");
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(std::isalpha(static_cast<unsigned char>(f[i]))) << f;
    int fill = HexValue(f, 4);
    ASSERT_GE(fill, 0x40);
    ASSERT_LE(fill, 0xFE);
    ASSERT_TRUE(std::isupper(static_cast<unsigned char>(f[4])) || std::isdigit(static_cast<unsigned char>(f[4])));
    // Skips the four letters, the two length digits and the filler. With fill 0x40 (64) the tail
    // length stands at 70, the body at 72 to 75 and the tail filler from 76; a tail of 0x20 makes
    // 108 characters in all.
    size_t at = 6 + static_cast<size_t>(fill);
    int tail = HexValue(f, at);
    ASSERT_GE(tail, 0x20);
    ASSERT_LE(tail, 0x7F);
    EXPECT_EQ(f.substr(at + 2, 4), "W10=");
    ASSERT_EQ(f.size(), at + 2 + 4 + static_cast<size_t>(tail));
    for (size_t i = 6; i < at; ++i) ASSERT_TRUE(FillerChar(f[i])) << f;
    for (size_t i = at + 6; i < f.size(); ++i) ASSERT_TRUE(FillerChar(f[i])) << f;
  }
}

TEST(ReportFrame, DecodeGivesBackWhatWasFramedAndRefusesWhatIsNotAFrame) {
  // The empty payload must come back as a present but empty string, which is distinct from the
  // nullopt of a refused frame.
  for (std::string payload : {std::string("[]"), std::string("[{\"ua\":\"Mozilla/5.0\"}]"),
                              std::string("\xE4\xB8\xAD\xE6\x96\x87 text"), std::string()}) {
    auto back = DataCodeUtils::Decode(DataCodeUtils::Encode(payload));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, payload);
  }
  struct Case {
    const char* name;
    std::string frame;
  };
  // Each frame breaks at a different place. FF asks for 255 filler characters where 10 follow; 7F
  // asks for a tail of 127 where 4 characters remain; in the last, both lengths fit and only the
  // body, *!*!, is wrong.
  const Case bad[] = {
      {"empty", ""},
      {"too short for a length", "abcd4"},
      {"length not hex", "abcdZZ" + std::string(200, 'x')},
      {"fill longer than the text", "abcdFF" + std::string(10, 'x')},
      {"tail longer than the rest", "abcd02xx7FW10="},
      {"body not Base64", "abcd02xx01*!*!z"},
  };
  for (const auto& c : bad) EXPECT_FALSE(DataCodeUtils::Decode(c.frame).has_value()) << c.name;
}

TEST(ReportClock, TicksCountFrom1601AndDatesRoundTrip) {
  using namespace std::chrono;
  // Ticks are 100 ns long, so the 11644473600 seconds from 1601 to 1970 give this number.
  EXPECT_EQ(ReportHelper::Ticks1601(system_clock::time_point{}), "116444736000000000");
  // 2024-01-01 00:00:00.5 UTC
  system_clock::time_point t = system_clock::from_time_t(1704067200) + milliseconds(500);
  // 11644473600 + 1704067200 + 0.5 seconds, times ten million. The half second survives here but
  // is dropped by FormatUtc, so the date text round-trips whole seconds only.
  EXPECT_EQ(ReportHelper::Ticks1601(t), "133485408005000000");
  EXPECT_EQ(ReportHelper::FormatUtc(t), "2024-01-01 00:00:00");
  auto back = ReportHelper::ParseUtc("2024-01-01 00:00:00");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, system_clock::from_time_t(1704067200));
  // The last text has the same 19 characters as a valid date, so a length check alone would not
  // refuse it.
  for (const char* bad : {"", "2024-01-01", "2024-13-01 00:00:00", "2024-01-01 00:00:00x", "yesterday at noon!!"})
    EXPECT_FALSE(ReportHelper::ParseUtc(bad).has_value()) << bad;
}

TEST(ReportRandom, PathLettersStayInTheirRange) {
  for (int i = 0; i < 200; ++i) {
    // The upper bound is exclusive: 3 and 9 give 3 to 8 letters, and equal bounds leave an empty
    // range and an empty string.
    std::string s = ReportHelper::GenerateRandomString(3, 9);
    ASSERT_GE(s.size(), 3u);
    ASSERT_LE(s.size(), 8u);
    for (char c : s) ASSERT_TRUE(std::isalpha(static_cast<unsigned char>(c)));
  }
  EXPECT_EQ(ReportHelper::GenerateRandomString(4, 4), "");
}

TEST(PendingDataRecord, ReadingASavedRecordKeepsOnlyWellFormedEntries) {
  using nlohmann::json;
  json ua = {{"data", {{"ua", "x"}}}, {"ts", "1"}};
  json ev = {{"data", {{"Key", "openapp"}, {"Val", ""}, {"Extend", ""}}}, {"ts", "2"}};
  struct Case {
    const char* name;
    json record;
    bool hasUa;
    size_t events;
  };
  // A well-formed record has an object under data and a string under ts. In the last case the
  // number 3, the record whose data is 1 and the one without data go, and one event is left.
  const Case cases[] = {
      {"round trip", {{"UserAgent", ua}, {"Event", {ev, ev}}}, true, 2},
      {"not an object", json::array({ua}), false, 0},
      {"unknown and analysis types dropped", {{"Bogus", ua}, {"AnalysisUserAgent", ua}, {"Event", {ev}}}, false, 1},
      {"list where a record belongs", {{"UserAgent", {ua}}}, false, 0},
      {"record where a list belongs", {{"Event", ev}}, false, 0},
      {"bad items dropped, good kept", {{"Event", {ev, 3, {{"data", 1}, {"ts", "x"}}, {{"ts", 5}}}}}, false, 1},
  };
  for (const auto& c : cases) {
    PendingData p = PendingData::FromJson(c.record);
    EXPECT_EQ(p.single.count(eReportDataType::UserAgent) > 0, c.hasUa) << c.name;
    auto it = p.lists.find(eReportDataType::Event);
    EXPECT_EQ(it == p.lists.end() ? 0 : it->second.size(), c.events) << c.name;
    // What it reads it writes back the same.
    EXPECT_EQ(PendingData::FromJson(p.ToJson()).ToJson(), p.ToJson()) << c.name;
  }
}

// A kept copy taken again and again from changing data must end up equal to the filtered data each
// time: no stale records left at the end of a list, no type kept that went, the order kept.
TEST(PendingDataRecord, AKeptCopyFollowsTheDataItIsTakenFrom) {
  using nlohmann::json;
  auto rec = [](const char* key, const char* ts) {
    return json{{"data", {{"Key", key}, {"Val", ""}, {"Extend", ""}}}, {"ts", ts}};
  };
  json ua = {{"data", {{"ua", "x"}}}, {"ts", "1"}};
  // True keeps the record. The default for a missing Key lets the user agent record, which has
  // none, pass the filter.
  auto withoutB = [](eReportDataType, const json& r, const std::vector<json>*, size_t) {
    return r["data"].value("Key", std::string()) != "b";
  };
  PendingData source;
  source.single[eReportDataType::UserAgent] = ua;
  source.lists[eReportDataType::Event] = {rec("a", "1"), rec("b", "2"), rec("c", "3"), rec("d", "4")};
  source.lists[eReportDataType::Retention] = {rec("init", "1")};

  // Lives across all the steps on purpose: a fresh copy each time could not show leftovers from
  // the step before.
  PendingData kept;
  auto expect = [&](const char* step) {
    PendingData wanted;
    for (const auto& [t, r] : source.single) wanted.single[t] = r;
    // A list is created only when a record passes, so a type whose records are all filtered out
    // must have no entry at all.
    for (const auto& [t, items] : source.lists)
      for (const auto& r : items)
        if (r["data"].value("Key", std::string()) != "b") wanted.lists[t].push_back(r);
    kept.AssignFiltered(source, withoutB);
    EXPECT_EQ(kept.ToJson(), wanted.ToJson()) << step;
    // Catches an empty list left under its type, even if the JSON would not show it.
    EXPECT_EQ(kept.lists.size(), wanted.lists.size()) << step;
  };
  expect("first copy");
  // The kept list held a, c and d, so the copy has to overwrite two records and drop the third.
  source.lists[eReportDataType::Event] = {rec("d", "4"), rec("e", "5")};
  expect("shorter list, other records");
  source.lists.erase(eReportDataType::Retention);
  source.single.clear();
  expect("types gone");
  source.lists[eReportDataType::Event] = {rec("b", "2")};
  expect("every record of a list left out");
  PendingData all;
  all.AssignFrom(source);
  EXPECT_EQ(all.ToJson(), source.ToJson());
}
