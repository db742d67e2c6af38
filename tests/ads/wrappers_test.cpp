/*
 * Tests the layer between the game and the simulated ad network: when each format loads again,
 * which callbacks and events a show produces, and how banners, mask and bundles behave. WrapperRig
 * sets up a runtime, an event bus and a manager with its entries, and gathers chosen events in one
 * list in the order they arrive. Time passes only through Seconds, in steps of 0.1 s, so delays of
 * a minute are tested without waiting. The mask test drives a Runtime directly, and the bundle
 * test is a plain lookup that needs none.
 */
#include <gtest/gtest.h>

#include <any>

#include "ads/ad_bundle_manager.h"
#include "ads/ads_analytics.h"
#include "ads/ads_manager.h"
#include "ads/ads_mask.h"
#include "ads/mediation_ad_manager.h"
#include "ads/mediation_wrappers.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/image.h"
#include "framework/events/event_manager.h"
#include "tests/support/test_runtime.h"

using namespace engine;
using namespace engine::ads;

namespace {
struct WrapperRig {
  // First member, so it is built before the manager and torn down only after the destructor body
  // has destroyed the manager. Ten steps make a second.
  Runtime rt{testing_support::VirtualOptions(0.1f)};
  MediationAdManager* m = nullptr;
  std::vector<std::string> events;

  // One entry per format with the given fill; every unit answers after 0.5 s.
  explicit WrapperRig(float fill, AdFault fault = AdFault::None, float rewardedInterval = 0) {
    GameObject::Create("bus")->AddComponent<EventManager>();
    AdsSettings s;
    s.network.appId = "app";
    s.network.appKey = "key";
    s.network.seed = 3;
    // Two units share the Banner format, so format alone does not tell them apart: the entry for
    // rect gets a name, and the others are found with an empty one.
    const std::pair<AdFormat, const char*> units[] = {
        {AdFormat::Rewarded, "rv"}, {AdFormat::Interstitial, "int"}, {AdFormat::Banner, "ban"},
        {AdFormat::Banner, "rect"}, {AdFormat::Native, "nat"},       {AdFormat::NativeBanner, "nb"},
        {AdFormat::Splash, "spl"}};
    for (auto [format, id] : units) {
      AdUnitSettings u;
      u.id = id;
      u.format = format;
      u.fillRate = fill;
      u.loadLatency = 0.5f;
      u.fault = fault;
      // Shows last 2 s, so a test can end one early after 0.5 s or see it through with 2.5 s.
      u.duration = 2;
      s.network.units.push_back(u);
      AdEntry e;
      e.format = format;
      e.name = std::string(id) == "rect" ? "RectBanner" : "";
      e.unitId = id;
      if (format == AdFormat::Rewarded) e.showInterval = rewardedInterval;
      if (std::string(id) == "rect") e.width = 300, e.height = 250;
      s.entries.push_back(e);
    }
    m = &MediationAdManager::Create(s);
    m->InitAdsManager();
    rt.Step();
    // Only these names are recorded; the show events of videos and interstitials are not among
    // them. Each must match the sent name letter for letter, ad_nativeclopse included.
    for (const char* name : {"ad_rewardclose", "ad_onreward", "ad_bannershow", "ad_rectbannershow", "ad_interclose",
                             "ad_nativeclopse", "ad_splashclose"})
      EventManager::Instance()->RegisterEventHandler(name, [this](const std::string& id, const EventData&) {
        events.push_back(id);
      });
  }
  ~WrapperRig() { MediationAdManager::Destroy(); }
  void Seconds(float s) {
    // Adding 0.5 rounds to the nearest step, so a float product such as 2.9999 still gives 3 steps
    // and not 2.
    for (int i = 0; i < static_cast<int>(s * 10 + 0.5f); ++i) {
      // Runtime and manager advance by the same 0.1 s; the rig ticks the manager by hand.
      rt.Step();
      m->Tick(0.1f);
    }
  }
  // The wrapper class and the format have to belong together, as MediationBanner and
  // AdFormat::Banner do.
  template <class T>
  T* W(AdFormat f, const std::string& name = "") {
    return m->Get<T>(f, name);
  }
};
}  // namespace

TEST(Wrappers, FailedLoadsBackOffAndClosedAdsReloadByFormat) {
  // Nothing fills: each format's next try, after one, two and three failures.
  WrapperRig dry(0);
  dry.Seconds(3);  // the staggered preload has asked every entry once
  struct Case {
    const char* name;
    MediationBase* entry;
    std::vector<float> retries;  // -1: never tried again
  };
  // The delay is 30 s plus 15 for each failure in a row, which gives 45, 60 and 75. Native banner
  // and splash are not retried.
  const Case cases[] = {
      {"rewarded", dry.W<MediationRewardVideo>(AdFormat::Rewarded), {45, 60, 75}},
      {"interstitial", dry.W<MediationInterstitial>(AdFormat::Interstitial), {45, 60, 75}},
      {"banner", dry.W<MediationBanner>(AdFormat::Banner), {45, 60, 75}},
      {"native", dry.W<MediationNative>(AdFormat::Native), {45, 60, 75}},
      {"native banner", dry.W<MediationNativeBanner>(AdFormat::NativeBanner), {-1}},
      {"splash", dry.W<MediationSplash>(AdFormat::Splash), {-1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.entry);
    // Formats that are not retried keep a count of 0, although nothing filled for them either.
    EXPECT_EQ(c.entry->failedCount, c.retries[0] < 0 ? 0 : 1);
    EXPECT_EQ(c.entry->HasPendingRequest(), c.retries[0] >= 0);
  }
  for (size_t step = 1; step < 3; ++step) {
    // Waits the last delay plus 3 s, room for the staggered start and the 0.5 s load, so one more
    // failure lands in each round: 48 s later the count is 2 and the next delay 60.
    dry.Seconds(cases[0].retries[step - 1] + 3);
    for (const Case& c : cases) {
      if (c.retries[0] < 0) continue;
      SCOPED_TRACE(std::string(c.name) + " after failure " + std::to_string(step + 1));
      EXPECT_EQ(c.entry->failedCount, static_cast<int>(step) + 1);
      EXPECT_EQ(c.entry->GetDelayTime(), c.retries[step]);
    }
  }
  MediationBase* b = cases[2].entry;
  // By the steps above, 40 failures would give 30 + 40 * 15 = 630 s, already past the cap.
  b->failedCount = 40;
  b->UpdataFailed();
  EXPECT_EQ(b->GetDelayTime(), 600) << "capped";

  // Everything fills: a success clears the count; closes schedule the reloads.
  WrapperRig wet(1);
  wet.Seconds(3);
  auto* rv = wet.W<MediationRewardVideo>(AdFormat::Rewarded);
  auto* in = wet.W<MediationInterstitial>(AdFormat::Interstitial);
  auto* na = wet.W<MediationNative>(AdFormat::Native);
  for (MediationBase* e : std::initializer_list<MediationBase*>{rv, in, na}) EXPECT_EQ(e->failedCount, 0);
  // The video is closed early, after 0.5 of its 2 s, the interstitial after 2.5 s, and the native
  // by its unit id. reload is the delay in seconds, counted from the close.
  const struct {
    const char* name;
    std::function<void()> showAndClose;
    MediationBase* entry;
    float reload;
  } closes[] = {
      {"rewarded", [&] { ASSERT_TRUE(rv->ShowRewardVideo([](bool, const AdsCallbackInfo*) {}, "")); wet.Seconds(0.5f);
                          AdNetwork::Current().CloseFullScreen(); }, rv, 30},
      {"interstitial", [&] { ASSERT_TRUE(in->ShowInterstitial("", nullptr)); wet.Seconds(2.5f);
                              AdNetwork::Current().CloseFullScreen(); }, in, 30},
      {"native", [&] { na->ShowAds(""); wet.Seconds(0.5f); EXPECT_TRUE(na->IsUp());
                        EXPECT_EQ(wet.rt.clock().TimeScale(), 0);
                        AdNetwork::Current().Close("nat"); }, na, 10},
  };
  for (const auto& c : closes) {
    SCOPED_TRACE(c.name);
    c.showAndClose();
    wet.Seconds(0.3f);
    EXPECT_EQ(wet.rt.clock().TimeScale(), 1);
    ASSERT_TRUE(c.entry->HasPendingRequest());
    // 0.3 s have passed since the close, so a 30 s reload has about 29.7 left; 0.15 allows for a
    // step of drift.
    EXPECT_NEAR(c.entry->PendingRequestIn(), c.reload - 0.3f, 0.15f);
  }
  // There is no ad_onreward, because the video was closed before its end.
  EXPECT_EQ(wet.events, (std::vector<std::string>{"ad_rewardclose", "ad_interclose", "ad_nativeclopse"}));
}

TEST(Wrappers, ALoadTheNetworkNeverAnswersCountsAsFailedAndIsTriedAgain) {
  WrapperRig rig(1, AdFault::NeverCallsBack);
  auto* rv = rig.W<MediationRewardVideo>(AdFormat::Rewarded);
  // After 29 s the load still counts as running, and 2 s later it has been given up. A load
  // without an answer would otherwise leave the entry waiting for good.
  rig.Seconds(29);
  EXPECT_EQ(AdNetwork::Current().Status("rv"), UnitStatus::Loading);
  EXPECT_EQ(rv->failedCount, 0);
  rig.Seconds(2);
  EXPECT_EQ(rv->failedCount, 1);
  EXPECT_EQ(AdNetwork::Current().Status("rv"), UnitStatus::Idle);
  EXPECT_TRUE(rv->HasPendingRequest());
}

TEST(Wrappers, ARewardedVideoAnswersOncePerShowAndNeverInsideItsInterval) {
  WrapperRig rig(1, AdFault::Twice, 20);
  rig.Seconds(12);  // past half the interval
  auto* rv = rig.W<MediationRewardVideo>(AdFormat::Rewarded);
  std::string pauses;
  // The letters record order and number: the doubled close must not add a second r.
  rig.m->OnAppPauseEvent.Add([&] { pauses += "p"; });
  rig.m->OnAppResumeEvent.Add([&] { pauses += "r"; });
  std::vector<bool> answers;
  auto cb = [&](bool rewarded, const AdsCallbackInfo* info) {
    answers.push_back(rewarded);
    EXPECT_TRUE(info);
  };
  ASSERT_TRUE(rv->ShowRewardVideo(cb, "revive"));
  rig.Seconds(2.5f);  // watched to the end; the doubled close changes nothing
  AdNetwork::Current().CloseFullScreen();
  rig.Seconds(1);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(pauses, "pr");
  EXPECT_EQ(rig.events, (std::vector<std::string>{"ad_rewardclose", "ad_onreward"}));
  // Inside the interval: nothing plays and nothing answers.
  rv->LoadAds();
  // One second covers the 0.5 s load. With a video ready, the refusal below comes from the
  // interval and not from a missing ad.
  rig.Seconds(1);
  ASSERT_TRUE(rv->IsAdsReady());
  EXPECT_FALSE(rv->ShowRewardVideo(nullptr, ""));
  rig.Seconds(20);
  EXPECT_EQ(answers.size(), 1u);
  // The stored callback answers the next show, closed early: no reward.
  ASSERT_TRUE(rv->ShowRewardVideo(nullptr, ""));
  rig.Seconds(0.5f);
  AdNetwork::Current().CloseFullScreen();
  rig.Seconds(1);
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  EXPECT_EQ(rig.events.back(), "ad_rewardclose");
}

TEST(Wrappers, BannersNameTheirEventsBySizeAndLoadAtThreeTimesTheirPoints) {
  WrapperRig rig(1);
  rig.Seconds(3);
  auto* banner = rig.W<MediationBanner>(AdFormat::Banner);
  auto* rect = rig.W<MediationBanner>(AdFormat::Banner, "RectBanner");
  // 320 by 50 points times three gives 960 by 150; UsePixel turns the factor off.
  EXPECT_EQ(banner->LoadSize(), (std::pair{960, 150}));
  banner->UsePixel = true;
  EXPECT_EQ(banner->LoadSize(), (std::pair{320, 50}));
  banner->ShowAds("");
  rect->ShowRectAds(10, 10, 300, 250, false);
  rig.Seconds(0.5f);
  EXPECT_EQ(rig.events, (std::vector<std::string>{"ad_bannershow", "ad_rectbannershow"}));
  // The rect banner is counted here too, since both entries have the Banner format.
  EXPECT_EQ(rig.m->GetIPUCount(eAdsType::Banner), 2);
  banner->HideBannerAds();
  EXPECT_TRUE(banner->isHide);
  // Asks only for the unnamed entry, so the rect banner, which was not hidden, does not matter.
  EXPECT_FALSE(rig.m->IsShowing(AdFormat::Banner, ""));
}

TEST(Wrappers, BundlesAnswerTestIdsOnlyForWhatTheyHold) {
  // AdConfig is filled by position, and each id is a different text, so the rows below also pin
  // which position serves which type.
  AdBundleConfig android{"app", "key", "admob", {{static_cast<int>(eAdMediation::Admob),
                                                   AdConfig{"n", "b", "i", "r", "s", "rb"}}}};
  AdBundleManager bundles({{static_cast<int>(eAdPlatform::Android), android}});
  struct Case {
    eAdPlatform platform;
    eAdMediation network;
    eAdsType type;
    const char* id;
  };
  // The last three rows miss at three depths: a type without an id in the config, a network the
  // bundle lacks, and a platform without a bundle.
  const Case cases[] = {
      {eAdPlatform::Android, eAdMediation::Admob, eAdsType::Banner, "b"},
      {eAdPlatform::Android, eAdMediation::Admob, eAdsType::Interstitial, "i"},
      {eAdPlatform::Android, eAdMediation::Admob, eAdsType::RewardedVideo, "r"},
      {eAdPlatform::Android, eAdMediation::Admob, eAdsType::Native, "n"},
      {eAdPlatform::Android, eAdMediation::Admob, eAdsType::Splash, "s"},
      {eAdPlatform::Android, eAdMediation::Admob, eAdsType::RectBanner, "rb"},
      {eAdPlatform::Android, eAdMediation::Admob, eAdsType::NativeBanner, ""},
      {eAdPlatform::Android, eAdMediation::Pangle, eAdsType::Banner, ""},
      {eAdPlatform::iOS, eAdMediation::Admob, eAdsType::Banner, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(bundles.GetAdId(c.platform, c.network, c.type), c.id);
  // Filled beforehand to show that a failed lookup leaves both strings alone; joining them checks
  // the two at once.
  std::string id = "kept", key = "kept";
  EXPECT_FALSE(bundles.GetTopAppIdAndKey(eAdPlatform::iOS, id, key));
  EXPECT_EQ(id + key, "keptkept");
  EXPECT_TRUE(bundles.GetTopAppIdAndKey(eAdPlatform::Android, id, key));
  EXPECT_EQ(id + key, "appkey");
  EXPECT_EQ(bundles.GetAdmobAppId(eAdPlatform::iOS), "");
}

TEST(Wrappers, TheMaskCoversWhileAnAdIsUpAndFallsWhenTheGameRunsAgain) {
  Runtime rt(testing_support::VirtualOptions(0.1f));
  GameObject::Create("bus")->AddComponent<EventManager>();
  GameObject* g = GameObject::Create("mask");
  auto* image = g->AddComponent<Image>();
  auto* mask = g->AddComponent<AdsMask>();
  mask->mask = image;
  rt.Step();
  struct Case {
    std::vector<const char*> events;
    float timeScale;
    bool shown;
  };
  // A hide need not match its show: the last row raises the mask for a full-screen ad and lowers
  // it with the native's event.
  const Case cases[] = {
      {{AdsConsts::ShowFullAds}, 0, true},
      {{AdsConsts::ShowFullAds, AdsConsts::HideFullAds}, 0, false},
      {{AdsConsts::ShowNativeAds}, 0, true},
      {{AdsConsts::ShowFullAds, AdsConsts::HideNativeAds}, 0, false},
  };
  for (const Case& c : cases) {
    // The clock stands still in every row, so only the events can lower the mask; a running clock
    // would lower it as well.
    rt.clock().SetTimeScale(c.timeScale);
    for (const char* e : c.events) EventManager::Instance()->SendEvent(e);
    rt.StepFrames(3);
    EXPECT_EQ(mask->IsShown(), c.shown) << c.events.back();
    // Sends a hide for each event so that the mask is down before the next row. The == compares
    // addresses, which works because the rows hold the constants themselves.
    for (const char* e : c.events) EventManager::Instance()->SendEvent(e == AdsConsts::ShowNativeAds ? AdsConsts::HideNativeAds : AdsConsts::HideFullAds);
    rt.StepFrames(2);
  }
  // An ad gone without its hide event: the first check is still armed (no hide came yet this run).
  AdsMask* fresh = GameObject::Create("mask2")->AddComponent<AdsMask>();
  fresh->mask = GameObject::Create("img")->AddComponent<Image>();
  rt.Step();
  rt.clock().SetTimeScale(0);
  EventManager::Instance()->SendEvent(AdsConsts::ShowFullAds);
  rt.StepFrames(3);
  EXPECT_TRUE(fresh->IsShown());
  // No hide event follows, so the running clock alone has to bring the mask down.
  rt.clock().SetTimeScale(1);
  rt.StepFrames(3);
  EXPECT_FALSE(fresh->IsShown());
}

TEST(Wrappers, TheRectBannerTakesTheBannersPlaceAndAVideoNotReadyOnlyNotifies) {
  {
  // The braces end this rig before the next one is made, so the AdsHelper and bus calls further
  // down reach only the second rig.
  WrapperRig rig(1);
  rig.Seconds(3);
  AdsHelper::ShowBanner("");
  rig.Seconds(0.5f);
  ASSERT_TRUE(rig.m->IsShowing(AdFormat::Banner, ""));
  // The plain banner has to step aside without a hide call of its own, and it comes back below
  // when the rect banner is hidden, without a new ShowBanner.
  AdsHelper::ShowRectBanner("store");
  rig.Seconds(0.5f);
  EXPECT_TRUE(AdsHelper::IsRectBannerShowing());
  EXPECT_FALSE(rig.m->IsShowing(AdFormat::Banner, ""));
  AdsHelper::HideRectBanner();
  rig.Seconds(0.5f);
  EXPECT_FALSE(AdsHelper::IsRectBannerShowing());
  EXPECT_TRUE(rig.m->IsShowing(AdFormat::Banner, ""));
  }
  WrapperRig dry(0);
  dry.Seconds(3);
  std::vector<std::string> notes;
  EventManager::Instance()->RegisterEventHandler("send_notification", [&](const std::string&, const EventData& d) {
    notes.push_back(std::any_cast<std::string>(d.at("messageid")));
  });
  bool called = false;
  // No unit fills, so no video is ready: the player gets a note, and the callback is not run, not
  // even with false.
  AdsHelper::WatchVideGetProb([&](bool) { called = true; });
  dry.Seconds(1);
  EXPECT_EQ(notes, std::vector<std::string>{"Ads_Loading"});
  EXPECT_FALSE(called);
}

TEST(Wrappers, NothingAnswersBeforeTheEntriesStartOrAfterTheyAreShutDown) {
  WrapperRig rig(1);
  rig.Seconds(3);
  // Both must be ready first, or the refusals after the shutdown would prove nothing.
  ASSERT_TRUE(rig.m->IsRewardVideoReady(""));
  ASSERT_TRUE(rig.m->IsInterstitialReady(""));
  rig.m->ShotDownAll();
  int answers = 0;
  EXPECT_FALSE(rig.m->IsRewardVideoReady(""));
  EXPECT_FALSE(rig.m->ShowRewardVideo([&](bool, const AdsCallbackInfo*) { ++answers; }, "", ""));
  EXPECT_FALSE(rig.m->IsInterstitialReady(""));
  EXPECT_FALSE(rig.m->ShowInterstitial("", ""));
  EXPECT_FALSE(rig.m->IsBannerLoaded(""));
  rig.m->ShowBanner(AdFormat::Banner, "");
  // Five seconds give an ad or a late answer time to turn up before the screen and the count are
  // checked.
  rig.Seconds(5);
  EXPECT_FALSE(AdNetwork::Current().IsFullScreenShowing());
  EXPECT_FALSE(rig.m->IsShowing(AdFormat::Banner, ""));
  EXPECT_EQ(answers, 0);
  // A name no entry has is no entry.
  WrapperRig other(1);
  other.Seconds(3);
  // The rewarded entry is loaded under the empty name, and an unknown name must not fall back to
  // it.
  EXPECT_FALSE(other.m->IsRewardVideoReady("nobody"));
  EXPECT_FALSE(other.m->ShowRewardVideo([&](bool, const AdsCallbackInfo*) { ++answers; }, "nobody", ""));
  other.Seconds(5);
  EXPECT_EQ(answers, 0);
}
