/*
 * Tests the two vibration backends directly, without Haptic: the recorder must keep the arguments
 * of every successful call, and the controller must refuse to rumble when none is connected and
 * map intensity to motor levels.
 */
#include <gtest/gtest.h>

#include "engine/haptics/controller_rumble.h"
#include "engine/haptics/recording_vibrator.h"

using namespace engine;

TEST(RecordingVibrator, RecordsEachKindOfCallAndCanFail) {
  // The API level is only reported: at 24 the recorder still accepts the newer one-shot and
  // waveform calls.
  RecordingVibrator v(24);
  EXPECT_EQ(v.ApiLevel(), 24);
  EXPECT_TRUE(v.VibrateOneShot(50, 1));
  EXPECT_TRUE(v.VibrateWaveform({100, 200}, {128, 0}, -1));
  EXPECT_TRUE(v.VibrateLegacy(30));
  EXPECT_TRUE(v.VibrateLegacyPattern({0, 40}, -1));
  ASSERT_EQ(v.Calls().size(), 4u);
  EXPECT_EQ(v.Calls()[0].kind, RecordingVibrator::Kind::OneShot);
  EXPECT_EQ(v.Calls()[1].amplitudes, (std::vector<int>{128, 0}));
  EXPECT_EQ(v.Calls()[2].milliseconds, 30);
  EXPECT_EQ(v.Calls()[3].repeat, -1);
  v.SetFailing(true);
  EXPECT_FALSE(v.VibrateOneShot(10, 10));
  // A failed call returns false and leaves no record.
  EXPECT_EQ(v.Calls().size(), 4u);
}

TEST(ControllerRumble, WithoutAControllerNothingRumbles) {
  ControllerRumble rumble;
  if (rumble.Present()) GTEST_SKIP() << "a game controller is connected to this machine";
  EXPECT_FALSE(rumble.Rumble(1.0f, 100));
  EXPECT_EQ(rumble.ControllerName(), "");
}

TEST(ControllerRumble, IntensityDrivesBothMotorsMonotonically) {
  // Starting at -1 lets the first level, which may be 0, pass the comparison.
  int low = 0, high = 0, prevLow = -1, prevHigh = -1;
  // 7.0 lies beyond full strength. The high motor already reaches 65535 at 1.0, so it must stay
  // there.
  for (float i : {0.0f, 0.25f, 0.5f, 1.0f, 7.0f}) {
    ControllerRumble::MotorLevels(i, low, high);
    EXPECT_GE(low, prevLow);
    EXPECT_GE(high, prevHigh);
    EXPECT_LE(high, 65535);
    prevLow = low;
    prevHigh = high;
  }
  ControllerRumble::MotorLevels(0.0f, low, high);
  EXPECT_EQ(low, 0);
  EXPECT_GT(high, 0);  // the lightest preset still taps
  ControllerRumble::MotorLevels(1.0f, low, high);
  EXPECT_EQ(low, 65535);
  EXPECT_EQ(high, 65535);
}
