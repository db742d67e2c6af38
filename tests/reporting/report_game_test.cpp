#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "engine/ads/ad_network.h"
#include "engine/core/log.h"
#include "puzzle/board/base_hole_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "reporting/report/data_report_manager.h"
#include "reporting/report/data_server_manager.h"
#include "tests/support/board_fixtures.h"
#include "tests/support/game_harness.h"
#include "tests/support/loopback_fault_server.h"
#include "tests/support/save_fixtures.h"
#include "tools/report_sink/report_sink.h"

using nlohmann::json;
using testing_support::GameHarness;

namespace {

// Levels of one move each: lift the only screw and put it in the free hole, and the plank falls.
std::shared_ptr<LevelDatabase> OneMoveLevels(int count) {
  auto db = std::make_shared<LevelDatabase>();
  for (int i = 0; i < count; ++i) {
    auto one = testing_support::MakeDatabase({{testing_support::StageBuilder()
                                                   .Hole(0, 0, true)
                                                   .Hole(0, 5)
                                                   .Plank(PlankType::Normal_size_4, 0, {0, 0}, 0, {{0, 0}})
                                                   .Build()}});
    db->levels.push_back(one->levels[0]);
  }
  return db;
}

void WriteSettings(const std::string& path, int logPort, int dataPort, double timeout = 1.0) {
  json s = {{"logServerPort", ":" + std::to_string(logPort)},
            {"dataServerPort", ":" + std::to_string(dataPort)},
            {"requestTimeout", timeout}};
  std::ofstream(path) << s.dump();
}

// Full-screen ads are watched to their end and closed, as a player would; a native ad over the
// board is put away once it has been shown, so that the taps reach the screws.
void CloseAnyFullScreenAd(GameHarness& game) {
  auto& net = engine::ads::AdNetwork::Current();
  for (const auto& unit : net.Settings().units)
    if (unit.format == engine::ads::AdFormat::Native && net.Status(unit.id) == engine::ads::UnitStatus::Showing)
      net.Hide(unit.id);
  if (!net.IsFullScreenShowing()) return;
  game.StepUntil([&] { return net.CountdownLeft() <= 0; }, 60 * 40);
  net.CloseFullScreen();
  game.Step(2);
}

// Plays the next level to its win; false when it was not won.
bool WinNextLevel(GameHarness& game, int index) {
  for (int i = 0; i < 600 && !(GameController::IsGameActive() && LevelController::IsLevelLoaded()); ++i) {
    CloseAnyFullScreenAd(game);
    game.Step();
  }
  if (LevelController::DisplayedLevelIndex() != index || !GameController::IsGameActive())
    GameController::LoadLevel(index, nullptr);
  for (int i = 0; i < 120; ++i) {
    CloseAnyFullScreenAd(game);
    game.Step();
  }
  if (!game.WaitForBoard(900) || !game.WaitForRest(600)) {
    ADD_FAILURE() << "no board for level " << index + 1;
    return false;
  }
  auto& holes = LevelController::GetStageLoader()->BaseHoles;
  game.TapWorld(holes[0]->Position());
  game.Step(4);
  game.TapWorld(holes[1]->Position());
  game.Step(24);
  bool ended = game.StepUntil([] { return !GameController::IsGameActive(); }, 900);
  if (!ended) ADD_FAILURE() << "level " << index + 1 << " did not end, shown " << LevelController::DisplayedLevelIndex();
  return ended && LevelController::DisplayedLevelIndex() == index + 1;
}

// Steps until the client has nothing pending and no request running; the wall deadline only ends a
// broken test (the requests go over a real loopback socket).
bool DeliverAll(GameHarness& game) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    auto* report = DataReportManager::Instance();
    auto* server = DataServerManager::Instance();
    if (report && server && report->saveDataMap.Empty() && server->RunningRequests() == 0) return true;
    CloseAnyFullScreenAd(game);
    game.Step();
  }
  return false;
}

// A record is the same record when its kind and time stamp are.
std::string Identity(const std::string& type, const json& record) {
  std::string key = type == "event" ? record["data"].value("Key", std::string()) : type;
  return key + "@" + record.value("ts", std::string());
}

struct GameReports : ::testing::Test {
  save_fixtures::TempDir data;
  save_fixtures::TempDir sinkDir;
  std::string settingsPath = sinkDir.File("report.json");
  std::unique_ptr<report_sink::ReportSink> sink;

  void SetUp() override { engine::Log::SetEcho(false); }

  bool StartSink() {
    report_sink::SinkOptions o;
    o.dbPath = sinkDir.File("sink.sqlite");
    o.logPort = 0;
    o.dataPort = 0;
    sink = std::make_unique<report_sink::ReportSink>(o);
    if (!sink->Start()) return false;
    WriteSettings(settingsPath, sink->LogPort(), sink->DataPort());
    return true;
  }
  std::unique_ptr<GameHarness> StartGame(int levels) {
    return std::make_unique<GameHarness>(testing_support::GameHarnessOptions{
        .database = OneMoveLevels(levels), .dataDir = data.path(), .ads = true, .reportSettings = settingsPath});
  }
  std::multiset<std::string> ReceivedIdentities() {
    std::multiset<std::string> out;
    for (const auto& r : sink->Database().All()) {
      if (r.type == "ver" || r.type == "bs") continue;
      json rec = {{"ts", r.ts}, {"data", json::parse(r.data)}};
      out.insert(Identity(r.type, rec));
    }
    return out;
  }
};

}  // namespace

TEST_F(GameReports, EverythingQueuedOfflineIsDeliveredOnceWhenTheServerIsBack) {
  constexpr int kLevels = 20;
  int closed = testing_support::ClosedLoopbackPort();
  WriteSettings(settingsPath, closed, closed);
  std::multiset<std::string> queued;
  {
    auto game = StartGame(kLevels);
    ASSERT_TRUE(game->Ok());
    ASSERT_TRUE(game->WaitForBoard());
    for (int i = 0; i < kLevels; ++i) ASSERT_TRUE(WinNextLevel(*game, i)) << "level " << i + 1;
    const PendingData& pending = DataReportManager::Instance()->saveDataMap;
    for (const auto& [t, r] : pending.single)
      if (t == eReportDataType::UserAgent) queued.insert(Identity("ua", r));
    for (const auto& [t, list] : pending.lists)
      for (const auto& r : list) queued.insert(Identity("event", r));
  }
  // Day 1, the app open and an ad record per impression waited through the whole run.
  EXPECT_EQ(queued.count("ua@" + std::string()), 0u);
  size_t adRecords = 0;
  for (const auto& q : queued) adRecords += q.rfind("interstitialad@", 0) == 0 || q.rfind("bannerad@", 0) == 0;
  EXPECT_GE(adRecords, 2u);
  EXPECT_EQ(std::count_if(queued.begin(), queued.end(), [](auto& q) { return q.rfind("init@", 0) == 0; }), 1);

  ASSERT_TRUE(StartSink());
  auto game = StartGame(kLevels);
  ASSERT_TRUE(game->Ok());
  ASSERT_TRUE(DeliverAll(*game));
  std::multiset<std::string> received = ReceivedIdentities();
  for (const auto& q : queued) EXPECT_EQ(received.count(q), 1u) << q;
  // Nothing else came twice.
  for (const auto& r : received) EXPECT_EQ(received.count(r), 1u) << r;
}

TEST_F(GameReports, TheSinkKeepsTheUserAgentAppOpenRetentionAndAdRecordsOfAHeadlessRun) {
  ASSERT_TRUE(StartSink());
  auto game = StartGame(3);
  ASSERT_TRUE(game->Ok());
  ASSERT_TRUE(game->WaitForBoard());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(WinNextLevel(*game, i)) << "level " << i + 1;
  ASSERT_TRUE(DeliverAll(*game));

  std::map<std::string, int> kinds;
  for (const auto& r : sink->Database().All()) {
    json data = json::parse(r.data);
    if (r.type == "ua") {
      EXPECT_NE(data["ua"].get<std::string>().find("ScrewPuzzle/"), std::string::npos);
      ++kinds["ua"];
    } else if (r.type == "event") {
      std::string key = data["Key"];
      ++kinds[key];
      if (key == "init") {
        EXPECT_EQ(data["Val"], json({{"act", "init"}, {"num", 1}}));
      }
      if (key == "interstitialad" || key == "bannerad" || key == "nativeflowad" || key == "splashad") {
        EXPECT_GE(data["Val"]["num"].get<int>(), 1);
        EXPECT_TRUE(json::parse(data["Extend"].get<std::string>()).contains("adunit_id"));
      }
    } else if (r.type == "bs") {
      EXPECT_EQ(data["bid"], "io.github.screwpuzzle.ScrewPuzzle");
      EXPECT_EQ(data["guid"].get<std::string>().size(), 32u);
    }
  }
  EXPECT_EQ(kinds["ua"], 1);
  EXPECT_EQ(kinds["openapp"], 1);
  EXPECT_EQ(kinds["init"], 1);
  std::string seen;
  for (auto& [k, n] : kinds) seen += k + "=" + std::to_string(n) + " ";
  // The splash at start and the banner in play at least; interstitials follow the placement intervals.
  EXPECT_GE(kinds["splashad"], 1) << seen;
  EXPECT_GE(kinds["splashad"] + kinds["interstitialad"] + kinds["bannerad"] + kinds["nativeflowad"], 2) << seen;
}

// A server that takes the connection and never answers holds no frame: the levels are played while
// its requests wait for their time-out, and the data stays for later.
TEST_F(GameReports, ASilentServerHoldsNoFrameAndLosesNoRecord) {
  testing_support::LoopbackFaultServer silent(testing_support::ServerMisbehaviour::Silent);
  ASSERT_NE(silent.Port(), 0);
  // Longer than the whole test: every request is still waiting when the levels are done.
  WriteSettings(settingsPath, silent.Port(), silent.Port(), 600);
  auto game = StartGame(3);
  ASSERT_TRUE(game->Ok());
  ASSERT_TRUE(game->WaitForBoard());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(WinNextLevel(*game, i)) << "level " << i + 1;
  EXPECT_GE(silent.Connections(), 1);
  EXPECT_GT(DataServerManager::Instance()->RunningRequests(), 0);
  const PendingData& pending = DataReportManager::Instance()->saveDataMap;
  EXPECT_TRUE(pending.single.count(eReportDataType::UserAgent));
  ASSERT_TRUE(pending.lists.count(eReportDataType::Event));
  bool openapp = false;
  for (const auto& r : pending.lists.at(eReportDataType::Event)) openapp = openapp || r["data"]["Key"] == "openapp";
  EXPECT_TRUE(openapp);
}
