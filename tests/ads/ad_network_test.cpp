/*
 * Tests the seeded ad network, with its injected faults, and the parsers of its settings. The
 * fixture runs the network on a virtual clock and counts its callbacks by name; a test starts the
 * network, loads and shows units, steps frames and compares the counts. Time moves only when
 * frames are stepped, so the results do not depend on the speed of the machine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ads/ads_settings.h"
#include "engine/ads/ad_network.h"
#include "engine/ads/ad_view.h"
#include "engine/core/runtime.h"
#include "engine/platform/asset_path.h"
#include "engine/storage/file_io.h"
#include "engine/ui/button.h"

using namespace engine;
using namespace engine::ads;

namespace {
// Makes one unit per format with the format's name as its id, which is why the tests ask for
// "rewarded" or "banner". The times matter to the waits below: a load takes 0.5 s, a late one 2 s
// more, and a full-screen ad runs for 3 s.
AdNetworkSettings Settings(AdFault fault = AdFault::None, float fill = 1) {
  AdNetworkSettings s;
  s.appId = "app";
  s.appKey = "key";
  s.seed = 7;
  s.lateDelay = 2;
  for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Native,
                     AdFormat::NativeBanner, AdFormat::Splash}) {
    AdUnitSettings u;
    u.id = FormatName(f);
    u.format = f;
    u.fillRate = fill;
    u.loadLatency = 0.5f;
    u.fault = fault;
    u.revenue = 0.01;
    u.duration = 3;
    s.units.push_back(u);
  }
  return s;
}

struct Net : ::testing::Test {
  // Declared before net because members are initialised in this order: the runtime has to exist
  // when AdNetwork::Current() is called.
  Runtime rt{{.virtualClock = true, .frameTime = 0.1f}};
  AdNetwork& net = AdNetwork::Current();
  std::map<std::string, int> calls;
  void Start(AdNetworkSettings s) {
    AdCallbacks cb;
    cb.loaded = [&](const AdInfo&) { ++calls["loaded"]; };
    cb.loadFailed = [&](const std::string&, const std::string&) { ++calls["loadFailed"]; };
    cb.shown = [&](const AdInfo&) { ++calls["shown"]; };
    cb.showFailed = [&](const AdInfo&, const std::string&) { ++calls["showFailed"]; };
    cb.closed = [&](const AdInfo&) { ++calls["closed"]; };
    cb.rewarded = [&](const AdInfo&) { ++calls["rewarded"]; };
    cb.revenuePaid = [&](const AdInfo&) { ++calls["revenue"]; };
    cb.clicked = [&](const AdInfo&) { ++calls["clicked"]; };
    net.SetCallbacks(cb);
    bool ok = false;
    // The answer is expected within the single Step below, while the local it writes to still
    // exists.
    net.Initialize(std::move(s), [&](bool r) { ok = r; });
    rt.Step();
    ASSERT_TRUE(ok);
  }
  // Ten frames of 0.1 s make a second. Adding 0.5 rounds to the nearest frame, so a product just
  // under a whole number loses none: 0.6 gives 6.5, cut to 6.
  void Seconds(float s) { rt.StepFrames(static_cast<int>(s * 10 + 0.5f)); }
};
}  // namespace

TEST_F(Net, EachFaultShapesTheCallbacksOfALoadAndAWatchedVideo) {
  struct Case {
    AdFault fault;
    int loaded, loadFailed, shown, showFailed, rewarded, closed;
  };
  // The numbers follow the field order of Case. Note that a refused show still reports showFailed,
  // as the NoFill and NeverCallsBack rows expect, and that Twice doubles each successful callback.
  const Case cases[] = {
      {AdFault::None, 1, 0, 1, 0, 1, 1},     {AdFault::NoFill, 0, 1, 0, 1, 0, 0},
      {AdFault::NeverCallsBack, 0, 0, 0, 1, 0, 0}, {AdFault::Late, 1, 0, 1, 0, 1, 1},
      {AdFault::Twice, 2, 0, 2, 0, 2, 2},    {AdFault::FailsToShow, 1, 0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FaultName(c.fault));
    // All cases share one fixture and one network, so the counts must start from zero each time.
    calls.clear();
    Start(Settings(c.fault));
    net.Load("rewarded");
    Seconds(3);  // past the latency and the late delay
    bool showed = net.Show("rewarded", "test");
    // FailsToShow counts as true here: the unit was loaded, so Show accepts it and the failure
    // arrives through the callback instead.
    EXPECT_EQ(showed, c.fault != AdFault::NoFill && c.fault != AdFault::NeverCallsBack);
    Seconds(4);  // the whole video
    net.CloseFullScreen();
    Seconds(3);
    EXPECT_EQ(calls["loaded"], c.loaded);
    EXPECT_EQ(calls["loadFailed"], c.loadFailed);
    EXPECT_EQ(calls["shown"], c.shown);
    EXPECT_EQ(calls["showFailed"], c.showFailed);
    EXPECT_EQ(calls["rewarded"], c.rewarded);
    EXPECT_EQ(calls["closed"], c.closed);
    // Revenue is expected once per shown callback, so Twice gives two and a failed show none.
    EXPECT_EQ(calls["revenue"], c.shown);
    EXPECT_FALSE(net.IsFullScreenShowing());
    EXPECT_NE(net.Status("rewarded"), UnitStatus::Showing);
  }
}

TEST_F(Net, AVideoClosedEarlyGivesNoRewardAndAnInterstitialClosesOnlyAfterItsCountdown) {
  Start(Settings());
  net.Load("rewarded");
  // Both units are loaded up front, so the interstitial is ready as soon as the video has closed.
  net.Load("interstitial");
  Seconds(1);
  ASSERT_TRUE(net.Show("rewarded"));
  Seconds(1.5f);
  // About 1.5 s of the 3 s are left, so the close below comes before the reward is earned.
  EXPECT_GT(net.CountdownLeft(), 1.0f);
  // Through the drawn close button.
  Button* close = net.View()->CloseButton("rewarded");
  ASSERT_NE(close, nullptr);
  close->Click();
  Seconds(0.5f);
  EXPECT_EQ(calls["closed"], 1);
  EXPECT_EQ(calls["rewarded"], 0);
  EXPECT_FALSE(net.View()->IsOpen("rewarded"));

  ASSERT_TRUE(net.Show("interstitial"));
  Seconds(1);
  EXPECT_FALSE(net.CloseFullScreen()) << "still counting down";
  EXPECT_FALSE(net.View()->CloseButton("interstitial")->gameObject()->ActiveSelf());
  // Together with the second above this makes 3.5 s, past the 3 s countdown, so the button appears
  // and closing is accepted. The final count of 2 includes the video closed earlier.
  Seconds(2.5f);
  EXPECT_TRUE(net.View()->CloseButton("interstitial")->gameObject()->ActiveSelf());
  EXPECT_TRUE(net.CloseFullScreen());
  Seconds(0.2f);
  EXPECT_EQ(calls["closed"], 2);
}

TEST_F(Net, AdsRunOnUnscaledTimeAndASplashEndsByItself) {
  Start(Settings());
  // With scaled time stopped, the load and the splash can finish only if the network counts
  // unscaled time. Nothing calls CloseFullScreen, so the one close comes from the splash's own 3 s
  // running out.
  rt.clock().SetTimeScale(0);
  net.Load("splash");
  Seconds(1);
  ASSERT_TRUE(net.Show("splash"));
  Seconds(3.5f);
  EXPECT_FALSE(net.IsFullScreenShowing());
  EXPECT_EQ(calls["closed"], 1);
}

TEST_F(Net, BannersHideKeepingTheirFillAndRemoveDroppingIt) {
  Start(Settings());
  net.Load("banner");
  Seconds(1);
  ASSERT_TRUE(net.Show("banner"));
  EXPECT_TRUE(net.View()->IsOpen("banner"));
  net.View()->Body("banner")->Click();
  net.Hide("banner");
  Seconds(0.2f);
  EXPECT_EQ(calls["clicked"], 1);
  EXPECT_FALSE(net.View()->IsOpen("banner"));
  // The hidden banner is still ready, so the next Show succeeds without another Load; after Remove
  // the unit is Idle and Show is refused.
  EXPECT_TRUE(net.IsReady("banner"));
  ASSERT_TRUE(net.Show("banner"));
  net.Remove("banner");
  EXPECT_EQ(net.Status("banner"), UnitStatus::Idle);
  EXPECT_FALSE(net.Show("banner"));
}

TEST_F(Net, TheSeedDecidesEveryFill) {
  // Each run restarts the network with the same seed, 7. Waiting 0.6 s passes the 0.5 s latency,
  // and Remove drops the fill so that the next Load has to decide again.
  auto run = [&] {
    std::string fills;
    Start(Settings(AdFault::None, 0.5f));
    for (int i = 0; i < 24; ++i) {
      net.Load("interstitial");
      Seconds(0.6f);
      fills += net.IsReady("interstitial") ? '1' : '0';
      net.Remove("interstitial");
    }
    return fills;
  };
  std::string a = run(), b = run();
  EXPECT_EQ(a, b);
  // Both outcomes must occur, otherwise two equal strings would also come from a network that
  // ignores the fill rate.
  EXPECT_NE(a.find('1'), std::string::npos);
  EXPECT_NE(a.find('0'), std::string::npos);
}

TEST_F(Net, ConsentAndLocationAnswerAfterTheCall) {
  Start(Settings());
  std::string country;
  net.QueryUserLocation([&](const std::string& c) { country = c; });
  // Still empty right after the call: the answer comes only once frames are stepped.
  EXPECT_EQ(country, "");
  Seconds(0.3f);
  EXPECT_EQ(country, "US");
  // Starts at -1 so that the refusal's level, 1, can only have come from the callback.
  int level = -1;
  net.ShowConsentDialog([&](int l) { level = l; });
  EXPECT_TRUE(net.IsConsentDialogShown());
  net.AnswerConsent(false);
  Seconds(0.1f);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(net.ConsentLevel(), 1);
}

TEST(AdSettings, BadFilesAreRefusedWithTheirReason) {
  AdNetworkSettings s;
  std::string error;
  ASSERT_TRUE(ParseAdNetworkSettings(R"({"appId":"a","appKey":"k","units":[{"id":"b","format":"banner",
      "fillRate":3,"frame":[1,2,3,4],"fault":"late"}]})", s, error)) << error;
  // A fill rate of 3 is brought down to 1 rather than refused, whereas the text "high" in the list
  // below is an error.
  EXPECT_EQ(s.units[0].fillRate, 1);
  EXPECT_EQ(s.units[0].fault, AdFault::Late);
  EXPECT_EQ(s.units[0].frame.height, 4);
  // In order: a root that is no object, broken JSON, a missing id, an unknown format, an unknown
  // fault, a frame with too few numbers, a repeated id and a text where a number belongs.
  for (const char* bad : {"[]", "{", R"({"units":[{"format":"banner"}]})", R"({"units":[{"id":"x","format":"poster"}]})",
                          R"({"units":[{"id":"x","format":"banner","fault":"sometimes"}]})",
                          R"({"units":[{"id":"x","format":"banner","frame":[1,2]}]})",
                          R"({"units":[{"id":"x","format":"banner"},{"id":"x","format":"splash"}]})",
                          R"({"units":[{"id":"x","format":"banner","fillRate":"high"}]})"}) {
    // Cleared for each text, so that a message left by the previous one cannot satisfy the check.
    error.clear();
    EXPECT_FALSE(ParseAdNetworkSettings(bad, s, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

TEST(AdSettings, TheAuthoredFileNamesEveryFormat) {
  std::string text;
  ASSERT_TRUE(ReadWholeFile(AssetPath("settings/ads.json"), text));
  AdNetworkSettings s;
  std::string error;
  ASSERT_TRUE(ParseAdNetworkSettings(text, s, error)) << error;
  EXPECT_FALSE(s.appId.empty());
  AdsSettings game;
  // The same text has to satisfy both parsers, the network's and the game's, since one file serves
  // the two.
  EXPECT_TRUE(ParseAdsSettings(text, game, error)) << error;
  for (AdFormat fmt : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Native,
                       AdFormat::NativeBanner, AdFormat::Splash})
    EXPECT_TRUE(std::any_of(s.units.begin(), s.units.end(), [&](auto& u) { return u.format == fmt; }))
        << FormatName(fmt);
}
