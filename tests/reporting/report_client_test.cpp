#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/storage/player_prefs.h"
#include "framework/save/framework_keys.h"
#include "reporting/report/report_helper.h"
#include "tests/reporting/report_client_fixture.h"
#include "tests/support/loopback_fault_server.h"

using nlohmann::json;
using report_sink::SinkFault;
using report_test::ReportClientRig;

namespace {

// Requests as the sink saw them: path -> record types in order.
std::map<std::string, std::vector<std::string>> RequestsByPath(const std::vector<engine::ReceivedRecord>& records) {
  std::map<std::string, std::vector<std::string>> out;
  for (const auto& r : records) {
    std::string what = r.type;
    if (r.type == "event") what += ":" + json::parse(r.data).value("Key", std::string());
    out[r.path].push_back(what);
  }
  return out;
}

}  // namespace

TEST(ReportClient, FirstStartSendsAppOpenUserAgentAndDayOneEachInItsOwnRequestAndOnlyOnce) {
  engine::Log::SetEcho(false);
  ReportClientRig rig;
  ASSERT_TRUE(rig.StartSink());
  rig.StartClient();
  rig.StepUntilIdle();

  // Each request leaves out the types whose own requests are running.
  std::multiset<std::vector<std::string>> requests;
  for (auto& [path, types] : RequestsByPath(rig.Received())) requests.insert(types);
  std::multiset<std::vector<std::string>> expected = {
      {"event:openapp", "ver", "bs"}, {"ua", "ver", "bs"}, {"event:init", "ver", "bs"}, {"text"}};
  EXPECT_EQ(requests, expected);
  for (const auto& r : rig.Received()) {
    if (r.type == "event" && json::parse(r.data)["Key"] == "init") {
      EXPECT_EQ(json::parse(r.data)["Val"], json({{"act", "init"}, {"num", 1}}));
    }
    if (r.type == "bs") {
      EXPECT_EQ(json::parse(r.data)["chl"], "GooglePlay");
    }
  }
  EXPECT_EQ(engine::PlayerPrefs::GetInt(kReportUaKey), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(kAnalysisReportUaKey), 1);
  EXPECT_TRUE(rig.report->saveDataMap.Empty());

  // The next start sends a new app-open and nothing that was already delivered.
  rig.StartClient();
  rig.StepUntilIdle();
  std::map<std::string, int> seen;
  for (const auto& r : rig.Received()) ++seen[r.type];
  EXPECT_EQ(seen["ua"], 1);
  EXPECT_EQ(seen["text"], 1);
  std::multiset<std::string> keys;
  for (auto& k : rig.ReceivedEventKeys()) keys.insert(k);
  EXPECT_EQ(keys, (std::multiset<std::string>{"openapp", "init", "openapp"}));
}

TEST(ReportClient, RetentionCountsADayOnlyAfterTwentyFourHoursFromTheLastSuccessfulSend) {
  engine::Log::SetEcho(false);
  using namespace std::chrono;
  struct Case {
    const char* name;
    hours later;
    int expectedDay;  // 0: no record
  };
  const Case cases[] = {{"23 hours", hours(23), 0}, {"24 hours", hours(24), 2}, {"three days", hours(72), 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReportClientRig rig;
    rig.settings.testMode = true;
    rig.manualWall = true;
    rig.wallStart = system_clock::from_time_t(1704067200);
    rig.StartClient();  // day 1 sent at once by the simulator
    EXPECT_TRUE(rig.report->saveDataMap.Empty());

    // The next start fails every request, so what it queued stays to be seen.
    rig.settings.simulatorMode = 1;
    rig.wallStart += c.later;
    rig.StartClient();
    auto& lists = rig.report->saveDataMap.lists;
    auto it = lists.find(eReportDataType::Retention);
    if (c.expectedDay == 0) {
      EXPECT_EQ(it, lists.end());
    } else {
      ASSERT_NE(it, lists.end());
      ASSERT_EQ(it->second.size(), 1u);
      EXPECT_EQ(it->second[0]["data"]["Val"]["num"], c.expectedDay);
    }
    // The simulator's error comes at once, with an empty text, and the data stays.
    EXPECT_FALSE(rig.failures.empty());
    EXPECT_EQ(rig.failures[0], "");
    EXPECT_TRUE(rig.report->saveDataMap.lists.count(eReportDataType::Event));
  }
}

TEST(ReportClient, AnUnreadableRetentionDateQueuesNoRecord) {
  engine::Log::SetEcho(false);
  ReportClientRig rig;
  rig.settings.testMode = true;
  rig.settings.simulatorMode = 1;
  rig.StartClient();
  engine::PlayerPrefs::SetString(kRetentionDateKey, "the day before yesterday");
  rig.StartClient();
  EXPECT_EQ(rig.report->saveDataMap.lists.count(eReportDataType::Retention), 1u);  // day 1 of the first run
  EXPECT_EQ(rig.report->saveDataMap.lists.at(eReportDataType::Retention).size(), 1u);
}

// Every way the server can fail: the frames keep coming while the request is open, the failure is
// told once in the log, the pending data survives the run, and a later run delivers all of it.
TEST(ReportClient, ServerFaultsKeepThePendingDataForALaterRun) {
  engine::Log::SetEcho(false);
  using testing_support::LoopbackFaultServer;
  using testing_support::ServerMisbehaviour;
  struct Case {
    const char* name;
    std::function<int(ReportClientRig&, std::unique_ptr<LoopbackFaultServer>&)> point;
    bool deliveredAtOnce;
    double timeout = 0.3;
  };
  auto faulty = [](ServerMisbehaviour m) {
    return [m](ReportClientRig& rig, std::unique_ptr<LoopbackFaultServer>& s) {
      s = std::make_unique<LoopbackFaultServer>(m);
      rig.PointAt(s->Port());
      return s->Port();
    };
  };
  const Case cases[] = {
      {"time-out", faulty(ServerMisbehaviour::Silent), false},
      {"dropped connection", faulty(ServerMisbehaviour::DropConnection), false},
      {"malformed reply", faulty(ServerMisbehaviour::MalformedReply), false},
      {"closed port",
       [](ReportClientRig& rig, auto&) {
         rig.PointAt(testing_support::ClosedLoopbackPort());
         return 1;
       },
       false},
      {"500 answers",
       [](ReportClientRig& rig, auto&) { return rig.StartSink(SinkFault::ServerError) ? 1 : 0; }, false},
      {"slow reply", [](ReportClientRig& rig, auto&) { return rig.StartSink(SinkFault::SlowReply, 300) ? 1 : 0; },
       true, 3},
      {"no server address",
       [](ReportClientRig& rig, auto&) {
         rig.settings.localServerUrls.clear();
         return 1;
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReportClientRig rig;
    rig.settings.requestTimeout = c.timeout;
    std::unique_ptr<LoopbackFaultServer> bad;
    ASSERT_NE(c.point(rig, bad), 0);
    engine::LogCapture log;
    rig.StartClient();
    int frames = rig.StepUntilIdle(30);
    EXPECT_GE(frames, 30);
    if (c.deliveredAtOnce) {
      EXPECT_TRUE(rig.report->saveDataMap.Empty());
      continue;
    }
    EXPECT_FALSE(rig.failures.empty());
    EXPECT_EQ(log.Count("the report server cannot be reached"), 1);
    // Another tick fails again without another line.
    rig.report->ReportMergeEvent(eReportDataType::Other);
    rig.StepUntilIdle();
    EXPECT_EQ(log.Count("the report server cannot be reached"), 1);
    rig.StopClient();
    bad.reset();

    rig.settings = {};
    rig.settings.reportTimeInterval = 1000;
    ASSERT_TRUE(rig.StartSink());
    rig.StartClient();
    rig.StepUntilIdle();
    EXPECT_TRUE(rig.report->saveDataMap.Empty());
    // Both app opens (the failed run's and this one's) and day 1 arrive, each once.
    std::multiset<std::string> keys;
    for (auto& k : rig.ReceivedEventKeys()) keys.insert(k);
    EXPECT_EQ(keys, (std::multiset<std::string>{"init", "openapp", "openapp"}));
    int ua = 0;
    for (const auto& r : rig.Received()) ua += r.type == "ua";
    EXPECT_EQ(ua, 1);
  }
}

TEST(ReportClient, TrafficLoggingShowsNoSecret) {
  engine::Log::SetEcho(false);
  ReportClientRig rig;
  ASSERT_TRUE(rig.StartSink());
  rig.settings.printLog = true;
  engine::LogCapture log;
  rig.StartClient();
  rig.StepUntilIdle();
  rig.report->ReportEvent("btnclick_play", "value", "extra", true);
  rig.StepUntilIdle();
  rig.StopClient();
  ASSERT_TRUE(log.Contains("reportDataType:Event data:"));
  ASSERT_TRUE(log.Contains("Send success dataType:"));
  engine::Runtime keyRuntime(testing_support::VirtualOptions());
  const FrameworkKeys& keys = FrameworkKeys::Current();
  ASSERT_TRUE(keys.ok);
  std::string ivHex;
  for (unsigned char b : keys.desIv) ivHex += "0123456789abcdef"[b >> 4], ivHex += "0123456789abcdef"[b & 15];
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.text.find(keys.languageKey), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(keys.desIv), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(ivHex), std::string::npos) << line.text;
  }
}

// A record whose text is not UTF-8 still goes out (the bad bytes as U+FFFD) instead of staying pending
// and failing every later package it would be part of.
TEST(ReportClient, ATextThatIsNotUtf8IsSentWithReplacementCharacters) {
  engine::Log::SetEcho(false);
  ReportClientRig rig;
  ASSERT_TRUE(rig.StartSink());
  rig.StartClient();
  rig.StepUntilIdle();
  ASSERT_TRUE(rig.report->saveDataMap.Empty());
  rig.report->ReportEvent("btnclick_play", std::string("a\xFF\xFE"), "", true);
  rig.StepUntilIdle();
  EXPECT_EQ(rig.server->RunningRequests(), 0);
  EXPECT_TRUE(rig.failures.empty());
  EXPECT_FALSE(rig.report->saveDataMap.lists.count(eReportDataType::Event) &&
               !rig.report->saveDataMap.lists.at(eReportDataType::Event).empty());
  bool seen = false;
  for (const auto& r : rig.Received())
    if (r.type == "event" && r.data.find("a\xEF\xBF\xBD\xEF\xBF\xBD") != std::string::npos) seen = true;
  EXPECT_TRUE(seen);
  // A later event goes out as well.
  rig.report->ReportEvent("btnclick_play", "b", "", true);
  rig.StepUntilIdle();
  EXPECT_TRUE(rig.report->saveDataMap.Empty());
}
