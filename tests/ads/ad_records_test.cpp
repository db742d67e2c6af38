/*
 * Checks the plain records behind the ads: how a callback's JSON text becomes fields, how those
 * fields go back out as dictionaries, which keys an ad event carries, and which log levels let a
 * line through. The parsing and dictionary tests share one JSON text. The event test needs a
 * Runtime and an EventManager, because reports travel over that bus. Log output is read through a
 * LogCapture, which has to exist before the lines are written.
 */
#include <gtest/gtest.h>

#include <any>

#include "ads/ads_analytics.h"
#include "ads/ads_callback_info.h"
#include "ads/ads_log.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "framework/events/event_manager.h"
#include "tests/support/test_runtime.h"

using namespace engine;

namespace {
// The price is text and the revenue a number, so one record covers both spellings.
// getOriginJSONString must hand back this exact text, line breaks included.
const char* kFullInfo = R"({"network_firm_id": 6, "adsource_id": "src-1", "adsource_index": 2,
  "adsource_price": "12.5", "adsource_isheaderbidding": 1, "id": "imp-9", "publisher_revenue": 0.0125,
  "currency": "USD", "country": "DE", "adunit_id": "unit-a", "adunit_format": "RewardedVideo",
  "precision": "exact", "network_type": "Network", "network_placement_id": "np-1", "ecpm_level": 3,
  "abtest_id": 4, "segment_id": 5, "scenario_id": "revive", "scenario_reward_name": "coins",
  "scenario_reward_number": 150, "sub_channel": "s", "channel": "c", "custom_rule": {"k": 1},
  "ext_info": {"e": "x"}, "user_load_extra_data": {"u": true}, "reward_custom_data": "rc"})";
}  // namespace

TEST(AdRecords, CallbackInfoReadsEveryKeyAndStopsAtTheFirstBadRequiredOne) {
  LogCapture log;
  AdsCallbackInfo full(kFullInfo);
  EXPECT_EQ(full.network_firm_id, 6);
  EXPECT_EQ(full.adsource_index, 2);
  EXPECT_DOUBLE_EQ(full.adsource_price, 12.5);  // numbers are read from their text
  EXPECT_EQ(full.adsource_isheaderbidding, 1);
  EXPECT_DOUBLE_EQ(full.publisher_revenue, 0.0125);
  EXPECT_EQ(full.ecpm_level, 3);
  EXPECT_EQ(full.abtest_id, 4);
  EXPECT_EQ(full.segment_id, 5);
  EXPECT_EQ(full.scenario_reward_number, 150);
  EXPECT_EQ(full.custom_rule, nlohmann::json({{"k", 1}}));
  EXPECT_EQ(full.user_load_extra_data, nlohmann::json({{"u", true}}));
  EXPECT_EQ(full.reward_custom_data, "rc");
  EXPECT_EQ(full.getOriginJSONString(), kFullInfo);
  EXPECT_FALSE(log.Contains("Exception caught"));

  struct Case {
    const char* json;
    const char* filledUpTo;  // the last field that was read
  };
  // None of the object rows has adsource_index, and the first still gets as far as id, so a
  // missing index is passed over. A price that is no number, the text "nan" included, ends the
  // read right after adsource_id, which is why id stays unset although the text holds it. An array
  // instead of an object fills nothing.
  const Case cases[] = {
      {R"({"network_firm_id": 1, "adsource_id": "a", "adsource_price": 2, "id": "i", "currency": "USD"})", "id"},
      {R"({"network_firm_id": 1, "adsource_id": "a", "adsource_price": "cheap", "id": "i"})", "adsource_id"},
      {R"({"network_firm_id": 1, "adsource_id": "a", "adsource_price": "nan", "id": "i"})", "adsource_id"},
      {R"({"adsource_id": "a"})", "none"},
      {R"([1, 2])", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // The capture outlives the rows, so it is emptied here for the count of exactly one exception
    // below.
    log.Clear();
    AdsCallbackInfo info(c.json);
    std::string last = c.filledUpTo;
    EXPECT_EQ(info.network_firm_id, last == "none" ? 0 : 1);
    EXPECT_EQ(info.adsource_id, last == "none" ? "" : "a");
    EXPECT_EQ(info.id, last == "id" ? "i" : "");
    // Everything after the failure keeps its default, even keys that were there.
    EXPECT_EQ(info.currency, "");
    EXPECT_EQ(info.adsource_index, -1);
    EXPECT_TRUE(info.custom_rule.is_null());
    EXPECT_EQ(info.callbackJson, c.json);
    EXPECT_EQ(log.Count("Exception caught: "), 1);
  }
}

TEST(AdRecords, DictionariesListTheKeysInTheReportOrder) {
  AdsCallbackInfo info(kFullInfo);
  std::vector<std::string> keys;
  // ordered_json keeps keys in insertion order, while plain nlohmann::json would sort them and
  // hide the order under test. It is not the order of the input text: abtest_id comes after
  // scenario_reward_number here.
  const nlohmann::ordered_json dictionary = info.toDictionary();
  for (auto it = dictionary.begin(); it != dictionary.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "network_firm_id", "adsource_id", "adsource_index", "adsource_price", "adsource_isheaderbidding",
                      "id", "publisher_revenue", "currency", "country", "adunit_id", "adunit_format", "precision",
                      "network_type", "network_placement_id", "ecpm_level", "segment_id", "scenario_id",
                      "user_load_extra_data", "scenario_reward_name", "scenario_reward_number", "abtest_id",
                      "sub_channel", "channel", "custom_rule", "ext_info", "reward_custom_data"}));
  EXPECT_EQ(dictionary["adsource_price"], 12.5);
  // Comparing the dump pins both key order and number type: the price that came in as text leaves
  // as 12.5 without quotes.
  EXPECT_EQ(info.toAdsourceDictionary().dump(),
            R"({"adsource_id":"src-1","adsource_price":12.5,"adunit_id":"unit-a","currency":"USD",)"
            R"("network_firm_id":6,"network_placement_id":"np-1"})");
}

TEST(AdRecords, AdEventsCarryOnlyTheKeysThatHaveValues) {
  Runtime rt(testing_support::VirtualOptions());
  // Without a bus nothing is sent and nothing breaks.
  AdsAnalytics::ReportAdsEvent(AdsAnalytics::REWARD_SHOW, "", nullptr, "");
  GameObject::Create("bus")->AddComponent<EventManager>();
  rt.Step();
  std::vector<EventData> got;
  EventManager::Instance()->RegisterEventHandler(AdsAnalytics::REWARD_SHOW,
                                                 [&](const std::string&, const EventData& d) { got.push_back(d); });
  AdsCallbackInfo info(kFullInfo);
  AdsAnalytics::ReportAdsEvent(AdsAnalytics::REWARD_SHOW, "", nullptr, "");
  AdsAnalytics::ReportAdsEvent(AdsAnalytics::REWARD_SHOW, "default", &info, "revive");
  rt.Step();
  // Three reports were made, but the one sent before the bus existed is dropped, not kept for
  // later, so two arrive.
  ASSERT_EQ(got.size(), 2u);
  // An empty name, a null info and an empty scene each leave their key out.
  EXPECT_TRUE(got[0].empty());
  EXPECT_EQ(std::any_cast<std::string>(got[1].at("adname")), "default");
  EXPECT_EQ(std::any_cast<std::string>(got[1].at("scenename")), "revive");
  // any_cast to the value type throws unless the event holds a whole AdsCallbackInfo, so the
  // payload must be the record and not a pointer to it.
  EXPECT_EQ(std::any_cast<AdsCallbackInfo>(got[1].at("paramsObj")).id, "imp-9");
}

TEST(AdRecords, AdsLogWritesUpToItsLevel) {
  Runtime rt(testing_support::VirtualOptions());
  struct Case {
    int level;
    bool info, warning, error, exception;
  };
  // Each step down silences one more kind: level 3 drops info, 2 also warnings, 1 also errors, and
  // 0 exceptions too.
  const Case cases[] = {{4, true, true, true, true}, {3, false, true, true, true}, {2, false, false, true, true},
                        {1, false, false, false, true}, {0, false, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    AdsLog::SetLevel(c.level);
    // Made anew for each level, so lines from a louder level cannot satisfy a check.
    LogCapture log;
    AdsLog::I("i {0}", {"one"});
    AdsLog::W("w");
    AdsLog::E("e");
    AdsLog::Ex("x");
    EXPECT_EQ(log.Contains("AdsMediation: i one"), c.info);
    EXPECT_EQ(log.Contains("AdsMediation: w"), c.warning);
    EXPECT_EQ(log.Contains("AdsMediation: e"), c.error);
    EXPECT_EQ(log.Contains("AdsMediation: x"), c.exception);
    // IsDisable is true at every level but 4 here, even at 3, where warnings still get through.
    EXPECT_EQ(AdsLog::IsDisable(), c.level != 4);
  }
  LogCapture log;
  // AdsLog is still at level 0 from the last row, yet LogE writes once debug is on, so
  // MediationLog has a switch of its own.
  MediationLog::Log("quiet");
  MediationLog::SetDebugOn(true);
  MediationLog::LogE("loud");
  EXPECT_FALSE(log.Contains("quiet"));
  EXPECT_TRUE(log.Contains("loud"));
  // Placeholders are filled by index, so {1} gives b. An index past the arguments, like {2}, and a
  // non-number, like {x}, stay in the text as written.
  EXPECT_EQ(FormatComposite("{1}/{0} {2} {x}", {"a", "b"}), "b/a {2} {x}");
}
