/*
 * Sends ad, level, page and button events through the reporting code and reads back what reached
 * the event file, the stored counters and the ad record event. The rig gives each test its own
 * data directory and a runtime with virtual options, and listens for the ad records itself. Ad
 * shows travel through the event manager and are followed by a frame step before anything is
 * checked, while the direct reports are read straight from the file. The token test needs no file
 * and uses a bare runtime.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/storage/paths.h"
#include "engine/storage/player_prefs.h"
#include "framework/events/event_manager.h"
#include "engine/ui/button.h"
#include "reporting/analytics/ad_impression.h"
#include "reporting/analytics/attribution_helper.h"
#include "reporting/analytics/ui_button_report.h"
#include "reporting/analytics/ads_analytics_manager.h"
#include "reporting/analytics/event_tracker.h"
#include "reporting/analytics/metrics_manager.h"
#include "reporting/report/report_types.h"
#include "tests/support/save_fixtures.h"
#include "tests/support/test_runtime.h"

using nlohmann::json;

namespace {

// A missing file gives an empty list, which is how the tests see that nothing was logged. A line
// cut in half makes the parser throw and fails the test.
std::vector<json> ReadLines(const std::string& path) {
  std::vector<json> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) out.push_back(json::parse(line));
  return out;
}

struct AnalyticsRig {
  save_fixtures::TempDir dir;
  // The comma expression sets the data path before the runtime is constructed, and dir is declared
  // first because its path is needed here. Members are destroyed in reverse, so the directory
  // outlives the runtime.
  engine::Runtime rt{(engine::SetPersistentDataPath(dir.path()), testing_support::VirtualOptions())};
  std::vector<EventData> ownRecords;
  AnalyticsRig() {
    auto* go = engine::GameObject::Create("Analytics");
    go->AddComponent<EventManager>();
    go->AddComponent<MetricsManager>();
    go->AddComponent<AdsAnalyticsManager>();
    // The manager component has to exist before its instance is used. The handler keeps the
    // address of this rig, so a rig must stay where it was built.
    EventManager::Instance()->RegisterEventHandler(
        "private_reportads_event", [this](const std::string&, const EventData& d) { ownRecords.push_back(d); });
    rt.Step();
  }
  ~AnalyticsRig() { engine::SetPersistentDataPath(""); }
  void Show(const char* event, const AdImpression& imp) {
    EventManager::Instance()->SendEvent(event, {{"paramsObj", imp}});
    rt.Step();
  }
  std::vector<json> Lines() { return ReadLines(AnalyticsSdk::FilePath()); }
};

}  // namespace

TEST(AdsAnalytics, EachShowLogsTwoRevenueEventsAndPostsTheAdRecord) {
  struct Case {
    const char* event;
    int firmId;
    const char* network;
    const char* counter;
    int type;
    int num;
  };
  // A firm id without a known name, here 46, is logged as "Unknow", spelled that way. The banner
  // show has no counter and its record carries num 0 where the others carry 1.
  const Case cases[] = {
      {"ad_rewardshow", 50, "Pangle", "rv_count", 3, 1},
      {"ad_rectbannershow", 46, "Unknow", nullptr, 1, 0},
      {"ad_intershow", 2, "Admob", "int_count", 2, 1},
      {"ad_splashshow", 12, "Unity Ads", "splash_count", 4, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    // A new rig per case gives empty files and counters, so each expected count is 1 and a counter
    // left by the previous case would be noticed.
    AnalyticsRig rig;
    AdImpression imp;
    imp.network_firm_id = c.firmId;
    imp.publisher_revenue = 1.0;
    imp.adsource_id = "src";
    imp.network_placement_id = "pl";
    imp.adunit_format = "fmt";
    imp.currency = "USD";
    imp.country = "US";
    imp.adsource_price = 12.5;
    imp.callbackJson = "{\"id\":\"imp-1\"}";
    rig.Show(c.event, imp);
    auto lines = rig.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "ad_impression");
    // Compares the whole object, so an extra or missing parameter fails as well. The value is the
    // revenue of 1.0 times 0.65 in single precision, which reads 0.6499999761581421 once widened
    // to double.
    EXPECT_EQ(lines[0]["params"], json::parse(R"({"ad_platform":")" + std::string(c.network) +
                                              R"(","ad_source":"src","ad_unit_name":"pl","ad_format":"fmt",)"
                                              R"("value":0.6499999761581421,"currency":"USD"})"));
    EXPECT_EQ(lines[1]["event"], "ad_revenue");
    EXPECT_EQ(lines[1]["params"]["ecpm"], 12.5);
    EXPECT_EQ(lines[1]["params"]["value"], 0.6499999761581421);
    EXPECT_EQ(lines[1]["params"]["ad_platform"], c.network);
    EXPECT_EQ(lines[0]["user_properties"]["sign_up_method"], "Google");
    EXPECT_EQ(lines[0]["user_id"], MetricsSDK::GetAndroidId());
    if (c.counter) {
      EXPECT_EQ(engine::PlayerPrefs::GetInt(c.counter), 1);
    }
    for (const char* k : {"splash_count", "banner_count", "native_count", "int_count", "rv_count"})
      if (!c.counter || std::string(k) != c.counter) {
        // Asks whether the key exists, because reading an unset counter as a number could not tell
        // it from a stored 0. With no counter for the case, all five keys must be absent.
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(k)) << k;
      }
    ASSERT_EQ(rig.ownRecords.size(), 1u);
    // The cast throws unless the stored type is exactly this one, so the types in the record are
    // checked along with the values.
    EXPECT_EQ(static_cast<int>(std::any_cast<eAdsReportType>(rig.ownRecords[0].at("type"))), c.type);
    EXPECT_EQ(std::any_cast<int>(rig.ownRecords[0].at("num")), c.num);
    EXPECT_EQ(std::any_cast<std::string>(rig.ownRecords[0].at("extra")), imp.callbackJson);
  }
}

TEST(AdsAnalytics, AShowWithoutAnImpressionDoesNothing) {
  AnalyticsRig rig;
  EventManager::Instance()->SendEvent("ad_rewardshow", {{"adname", std::string("video")}});
  // Here the key is present but holds a string; the show before it has no such key. Both must be
  // dropped without a line, a record or a count.
  EventManager::Instance()->SendEvent("ad_intershow", {{"paramsObj", std::string("not an impression")}});
  rig.rt.Step();
  EXPECT_TRUE(rig.Lines().empty());
  EXPECT_TRUE(rig.ownRecords.empty());
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("rv_count"));
}

TEST(Analytics, NamedEventsAndLevelUp) {
  AnalyticsRig rig;
  AnalyticsHelper::ReportEvent("level-start-1", "ignored");
  AnalyticsHelper::MetricsReportLevelUp(7);
  EventTracker::OnButtonClick("play");
  EventTracker::OnPageBegin("");
  EventTracker::OnPopupEnd("shop");
  auto lines = rig.Lines();
  // Five calls but four lines: the page event with an empty name is not written. The first name
  // gets a prefix and its hyphens become underscores, and its second argument does not appear in
  // the parameters.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["event"], "android_level_start_1");
  EXPECT_EQ(lines[0]["params"], json::object());
  EXPECT_EQ(lines[1]["event"], "level_up");
  EXPECT_EQ(lines[1]["params"], json({{"character", MetricsSDK::GetAndroidId()}, {"level", 7}}));
  EXPECT_EQ(lines[2]["event"], "btnclick_play");
  EXPECT_EQ(lines[3]["event"], "popupend_shop");
  // The id is made once and kept.
  EXPECT_EQ(MetricsSDK::GetAndroidId().size(), 32u);
  // The id is also in the preferences, under the key that keeps it for later runs.
  EXPECT_EQ(engine::PlayerPrefs::GetString("metrics_android_deviceid"), MetricsSDK::GetAndroidId());
}

TEST(Analytics, TheEventFileRotatesBySizeKeepingWholeLines) {
  AnalyticsRig rig;
  AnalyticsSdk::SetRotation(400, 2);
  // Each line carries the 32-character id, so forty lines take more than 1280 bytes, while three
  // files of at most 400 hold 1200. The oldest lines must therefore be dropped.
  for (int i = 0; i < 40; ++i) AnalyticsHelper::MetricsReportLevelUp(i);
  std::vector<int> levels;
  // Oldest file first, so the levels gathered across the files should rise by one from line to
  // line.
  for (const char* name : {"events.2.jsonl", "events.1.jsonl", "events.jsonl"}) {
    std::string path = rig.dir.path() + "/analytics/" + name;
    ASSERT_TRUE(std::filesystem::exists(path)) << name;
    EXPECT_LE(std::filesystem::file_size(path), 400u);
    for (const auto& line : ReadLines(path)) levels.push_back(line["params"]["level"].get<int>());
  }
  EXPECT_FALSE(std::filesystem::exists(rig.dir.path() + "/analytics/events.3.jsonl"));
  // The newest lines survive, in order and without a gap.
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(levels.back(), 39);
  for (size_t i = 1; i < levels.size(); ++i) EXPECT_EQ(levels[i], levels[i - 1] + 1);
}

TEST(Analytics, ButtonsWithAnEventIdReportTheirClicks) {
  AnalyticsRig rig;
  auto* go = engine::GameObject::Create("Play");
  auto* button = go->AddComponent<engine::Button>();
  go->AddComponent<UIButtonReport>()->eventId = "play";
  auto* silent = engine::GameObject::Create("Silent");
  auto* other = silent->AddComponent<engine::Button>();
  // Its eventId stays at the default, so the click on this button must leave no line.
  silent->AddComponent<UIButtonReport>();
  rig.rt.Step();
  button->Click();
  other->Click();
  auto lines = rig.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["event"], "btnclick_play");
}

TEST(Analytics, AttributionTokensComeFromTheDeploymentForListedNamesOnly) {
  engine::Runtime rt(testing_support::VirtualOptions());
  // Names without a usable token fall back to the event name itself. That covers the
  // eight-character token, where the accepted ones have six, and the name that is not on the list
  // even though a token was supplied. Names are matched exactly: "btn_magic_purchase" does not
  // find the entry written with spaces.
  AttributionHelper::SetTokens({{"btn magic purchase", "ab12cd"},
                                {"ad_intershow", "zz99yy"},
                                {"btn_hint", "TOOLONG1"},
                                {"not_listed", "qq11qq"}});
  struct Case {
    const char* event;
    const char* token;
  };
  const Case cases[] = {{"btn magic purchase", "ab12cd"},
                        {"ad_intershow", "zz99yy"},
                        {"btn_hint", "btn_hint"},
                        {"not_listed", "not_listed"},
                        {"btn_magic_purchase", "btn_magic_purchase"}};
  for (const auto& c : cases) EXPECT_EQ(AttributionHelper::GetAttributionEventToken(c.event), c.token) << c.event;
}
