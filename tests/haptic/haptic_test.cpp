/*
 * Plays presets and patterns through the static Haptic interface into an AndroidHapticWrapper,
 * then compares what reached a RecordingVibrator with the expected milliseconds, amplitudes and
 * timings. Haptic is static, so the wrapper is set before Init, and tests that start it repeatedly
 * within one runtime call UnloadStatic between rounds. The on/off setting lives in a save store,
 * loaded before Init wherever a saved setting matters. The last test sets no wrapper at all and
 * expects a warning and silence.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/haptics/controller_rumble.h"
#include "engine/haptics/recording_vibrator.h"
#include "framework/haptic/android_haptic_wrapper.h"
#include "framework/haptic/haptic.h"
#include "tests/audio/test_save_store.h"

using namespace engine;
using Kind = RecordingVibrator::Kind;

namespace {

// Each event reads intensity first, start time third and duration last. The second tap starts at
// 0.3 s and the first ends at 0.1 s, which leaves the 200 ms pause expected below.
const HapticPattern kTwoTaps{"two taps", {{0.5f, 0.0f, 0.0f, 0.1f}, {1.0f, 0.0f, 0.3f, 0.1f}}};

// Members are destroyed in reverse order, so the runtime goes before the save store. The vibrator
// is shared with the wrapper, which lets a test read its calls or make it fail after Start.
class HapticTest : public ::testing::Test {
 protected:
  HapticTest() { save.Load(); }
  audio_test::TestSaveStore save;
  Runtime rt{{.virtualClock = true}};
  std::shared_ptr<RecordingVibrator> vibrator = std::make_shared<RecordingVibrator>(33);

  // The API level is set before Init because Init depends on it: a level of -1 makes it fail.
  void Start(int apiLevel = 33) {
    vibrator->SetApiLevel(apiLevel);
    Haptic::SetWrapper(std::make_unique<AndroidHapticWrapper>(vibrator));
    Haptic::Init();
  }
  // Needs at least one recorded call, since back() on an empty list is undefined.
  const RecordingVibrator::Call& Last() { return vibrator->Calls().back(); }
};

}  // namespace

TEST_F(HapticTest, PresetsBecomeOneShotsOfWholeMillisecondsAndAmplitudes) {
  Start();
  ASSERT_TRUE(Haptic::IsInitialized());
  struct Case {
    HapticData data;
    int64_t ms;
    int amplitude;
  };
  // Amplitude is intensity times 255, kept within 1 to 255: 7.0 gives 255, and the light preset
  // still gets 1. Durations become whole milliseconds, so 0.0105 s is 10 ms.
  for (const Case& c : {Case{Haptic::HAPTIC_LIGHT, 50, 1}, Case{Haptic::HAPTIC_MEDIUM, 80, 102},
                        Case{Haptic::HAPTIC_HARD, 120, 153}, Case{{0.2f, 1.0f}, 200, 255}, Case{{0.0105f, 7.0f}, 10, 255}}) {
    Haptic::Play(c.data);
    // Stops here if nothing was recorded, before Last() reads an empty list.
    ASSERT_FALSE(vibrator->Calls().empty());
    EXPECT_EQ(Last().kind, Kind::OneShot);
    EXPECT_EQ(Last().milliseconds, c.ms) << c.data.Duration;
    EXPECT_EQ(Last().amplitude, c.amplitude) << c.data.Intensity;
  }
}

TEST_F(HapticTest, PatternsConvertToTimingsWithPausesAndPlayAsOneWaveform) {
  Start();
  Haptic::RegisterPattern(kTwoTaps);
  Haptic::RegisterPattern(Haptic::PATTERN_LIGHT);
  // The cast holds because Start installed exactly this wrapper type.
  auto* wrapper = static_cast<AndroidHapticWrapper*>(Haptic::Wrapper());
  const auto* converted = wrapper->Registered("two taps");
  ASSERT_NE(converted, nullptr);
  // On for 100 ms, silent for 200, on for 100. The pause is an entry of its own with amplitude 0,
  // and 0.5 * 255 = 127.5 rounds to 128.
  EXPECT_EQ(converted->Pattern, (std::vector<int64_t>{100, 200, 100}));
  EXPECT_EQ(converted->Amplitudes, (std::vector<int>{128, 0, 255}));

  Haptic::Play("two taps");
  EXPECT_EQ(Last().kind, Kind::Waveform);
  EXPECT_EQ(Last().timings, (std::vector<int64_t>{100, 200, 100}));
  EXPECT_EQ(Last().amplitudes, (std::vector<int>{128, 0, 255}));
  // A repeat index of -1 tells Android to play the waveform once.
  EXPECT_EQ(Last().repeat, -1);
  Haptic::Play(Haptic::PATTERN_LIGHT);
  EXPECT_EQ(Last().timings, (std::vector<int64_t>{300}));
  EXPECT_EQ(Last().amplitudes, (std::vector<int>{255}));
}

TEST_F(HapticTest, APatternIdIsRegisteredOnceAndUnknownIdsDoNothing) {
  Start();
  Haptic::RegisterPattern(kTwoTaps);
  // Reuses the id with a single event. Had it replaced the first pattern, the waveform would have
  // one timing instead of three.
  Haptic::RegisterPattern({"two taps", {{1.0f, 0.0f, 0.0f, 1.0f}}});
  Haptic::Play("two taps");
  EXPECT_EQ(Last().timings.size(), 3u);
  // Drops the call made above, so the emptiness check covers the unknown ids alone.
  vibrator->Clear();
  LogCapture logs;
  Haptic::Play("never registered");
  Haptic::Play(HapticPattern{"also unknown", {}});
  EXPECT_TRUE(vibrator->Calls().empty());
  EXPECT_TRUE(logs.Lines().empty());
}

TEST_F(HapticTest, ApiLevelsUpTo25UseTheLegacyCalls) {
  struct Case {
    int api;
    Kind oneShot, pattern;
  };
  // 25 and 26 sit on either side of the switch between the two sets of calls.
  for (const Case& c : {Case{25, Kind::Legacy, Kind::LegacyPattern}, Case{24, Kind::Legacy, Kind::LegacyPattern},
                        Case{26, Kind::OneShot, Kind::Waveform}}) {
    // Each round starts afresh with a new wrapper, which is why the pattern is registered again as
    // well.
    Haptic::UnloadStatic();
    vibrator->Clear();
    Start(c.api);
    Haptic::RegisterPattern(kTwoTaps);
    Haptic::Play(Haptic::HAPTIC_LIGHT);
    Haptic::Play("two taps");
    ASSERT_EQ(vibrator->Calls().size(), 2u) << c.api;
    EXPECT_EQ(vibrator->Calls()[0].kind, c.oneShot) << c.api;
    EXPECT_EQ(vibrator->Calls()[0].milliseconds, 50) << c.api;
    EXPECT_EQ(vibrator->Calls()[1].kind, c.pattern) << c.api;
    // Timings are the same for both kinds of call. Amplitudes are not compared because the legacy
    // calls take none.
    EXPECT_EQ(vibrator->Calls()[1].timings, (std::vector<int64_t>{100, 200, 100})) << c.api;
    EXPECT_EQ(vibrator->Calls()[1].repeat, -1) << c.api;
  }
}

TEST_F(HapticTest, SwitchedOffPlaysNothingAndAnnouncesTheChange) {
  Start();
  // Without this the state messages checked below would not be logged.
  Haptic::EnableVerboseLogging();
  Haptic::RegisterPattern(kTwoTaps);
  std::vector<bool> states;
  Haptic::StateChanged().Add([&](bool v) { states.push_back(v); });
  LogCapture logs;
  Haptic::SetIsActive(false);
  EXPECT_FALSE(Haptic::IsActive());
  EXPECT_TRUE(logs.Contains("[Haptic]: Haptic state changed: Disabled"));
  EXPECT_TRUE(save.Dirty());
  Haptic::Play(Haptic::HAPTIC_HARD);
  Haptic::Play(0.5f, 1.0f);
  Haptic::Play("two taps");
  // Checked before switching back on, so it covers all three ways of playing while off.
  EXPECT_TRUE(vibrator->Calls().empty());
  // Haptics must be on again here, or the plays without a duration would be silent for the wrong
  // reason.
  Haptic::SetIsActive(true);
  EXPECT_TRUE(logs.Contains("[Haptic]: Haptic state changed: Active"));
  EXPECT_EQ(states, (std::vector<bool>{false, true}));
  Haptic::Play(0.0f, 1.0f);  // no duration, no vibration
  Haptic::Play(-1.0f, 1.0f);
  EXPECT_TRUE(vibrator->Calls().empty());
}

// Also fails if verbose logging switched on by an earlier test carries over into this one.
TEST_F(HapticTest, StateChangesAreLoggedOnlyWhenVerbose) {
  Start();
  LogCapture logs;
  Haptic::SetIsActive(false);
  EXPECT_FALSE(logs.Contains("Haptic state changed"));
}

TEST(HapticSaveRecord, TheOffSettingSurvivesARestart) {
  // Declared outside the block so that it outlives the first runtime and carries the setting to
  // the second.
  audio_test::TestSaveStore save;
  {
    Runtime rt({.virtualClock = true});
    save.Load();
    Haptic::SetWrapper(std::make_unique<AndroidHapticWrapper>(std::make_shared<RecordingVibrator>()));
    Haptic::Init();
    EXPECT_TRUE(Haptic::IsActive());  // default for a new player
    Haptic::SetIsActive(false);
    SaveController::Save(false, false);  // the change marked the store dirty
  }
  // Both sides are parsed, so spacing in the stored text doesn't matter.
  EXPECT_EQ(nlohmann::json::parse(save.RecordJson("haptic")), nlohmann::json::parse(R"({"IsActive":false})"));
  Runtime rt({.virtualClock = true});
  save.Load();
  auto vibrator = std::make_shared<RecordingVibrator>();
  Haptic::SetWrapper(std::make_unique<AndroidHapticWrapper>(vibrator));
  Haptic::Init();
  EXPECT_FALSE(Haptic::IsActive());
  Haptic::Play(Haptic::HAPTIC_LIGHT);
  EXPECT_TRUE(vibrator->Calls().empty());
}

TEST_F(HapticTest, PlatformErrorsAreLoggedAndSwallowed) {
  Start();
  Haptic::RegisterPattern(Haptic::PATTERN_LIGHT);
  // Set after registration, so only the two plays meet the failure.
  vibrator->SetFailing(true);
  LogCapture logs;
  // Single vibrations and patterns each have their own message, and neither failure reaches the
  // caller.
  Haptic::Play(Haptic::HAPTIC_LIGHT);
  Haptic::Play("light");
  EXPECT_TRUE(logs.Contains("Failed to play haptic!"));
  EXPECT_TRUE(logs.Contains("Failed to play pattern with ID: light!"));
}

TEST_F(HapticTest, AMissingOrUnreadableVibratorFailsInitAndNeverVibrates) {
  // The first round has no vibrator at all; the second has one whose API level reads as -1.
  for (bool missing : {true, false}) {
    Haptic::UnloadStatic();
    LogCapture logs;
    vibrator->SetApiLevel(-1);
    Haptic::SetWrapper(std::make_unique<AndroidHapticWrapper>(missing ? nullptr : vibrator));
    Haptic::Init();
    EXPECT_TRUE(logs.Contains("Failed to Initialize haptic module!")) << missing;
    Haptic::Play(Haptic::HAPTIC_MEDIUM);
    EXPECT_TRUE(logs.Contains("Failed to play haptic!")) << missing;
    // Tells something only in the second round, as in the first the wrapper has no vibrator to
    // call.
    EXPECT_TRUE(vibrator->Calls().empty());
  }
}

TEST(HapticDesktop, WithoutAControllerItWarnsAndStaysSilent) {
  // The result depends on the hardware, so the test is skipped when a controller is present.
  if (ControllerRumble().Present()) GTEST_SKIP() << "a game controller is connected to this machine";
  Runtime rt({.virtualClock = true});
  LogCapture logs;
  Haptic::Init();
  EXPECT_TRUE(logs.Contains("[Haptic]: Unsupported platform"));
  EXPECT_FALSE(Haptic::IsInitialized());
  EXPECT_EQ(Haptic::Wrapper(), nullptr);
  // With no wrapper these calls must simply return. The on/off setting stays on, independent of
  // whether Init succeeded.
  Haptic::RegisterPattern(Haptic::PATTERN_LIGHT);
  Haptic::Play(Haptic::HAPTIC_HARD);
  Haptic::Play("light");
  EXPECT_TRUE(Haptic::IsActive());
}
