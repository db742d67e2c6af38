/*
 * Checks loading of the game's clip set from JSON, once from the default file and then from
 * missing or damaged files in a temporary folder. Each test builds a Runtime and installs an
 * AudioEngine before loading, and a LogCapture created after that collects the messages the loads
 * produce. A missing or unparsable file gives null, while a bad field costs only its own clip.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "framework/audio/audio_clips.h"
#include "tests/audio/audio_test_support.h"

using namespace engine;

TEST(AudioClipsFile, TheShippedFileLoadsEveryClip) {
  Runtime rt({.virtualClock = true});
  AudioEngine::Install(rt);
  LogCapture logs;
  auto clips = AudioClips::Load();
  ASSERT_TRUE(clips);
  for (const auto& clip : {clips->screwPick, clips->screwPlace, clips->plankComplete, clips->tutorialComplete,
                           clips->levelComplete, clips->stageComplete, clips->levelFailed, clips->buttonSound}) {
    ASSERT_TRUE(clip);
    // The floor of 0.02 s catches a clip that loads but holds next to no samples.
    EXPECT_GT(clip->Length(), 0.02f) << clip->Name();
  }
  EXPECT_EQ(clips->screwPick->Name(), "screw_pick");
  for (const auto& line : logs.Lines()) EXPECT_NE(line.type, LogType::Error) << line.text;
}

TEST(AudioClipsFile, ProblemsNameTheFileTheFieldAndTheReason) {
  audio_test::TempDir dir("clips");
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir.File(name)) << text;
    return dir.File(name);
  };
  Runtime rt({.virtualClock = true});
  AudioEngine::Install(rt, {.openDevice = false});
  LogCapture logs;

  EXPECT_EQ(AudioClips::Load(dir.File("absent.json")), nullptr);
  EXPECT_TRUE(logs.Contains("absent.json: file is missing"));

  // The text stops after the colon, so the file exists but parsing fails, which must log
  // differently from an absent file.
  EXPECT_EQ(AudioClips::Load(write("broken.json", "{ \"screwPick\": ")), nullptr);
  EXPECT_TRUE(logs.Contains("broken.json: not valid JSON"));

  // Combines a good path, a path that cannot be loaded, a number where a string belongs and
  // several absent fields, so one load shows every field outcome.
  const std::string partial = write("partial.json", R"({"screwPick": "sounds/screw_pick.wav",
      "levelFailed": "sounds/nope.wav", "buttonSound": 7})");
  auto clips = AudioClips::Load(partial);
  ASSERT_TRUE(clips);
  EXPECT_TRUE(clips->screwPick);
  EXPECT_FALSE(clips->levelFailed);
  EXPECT_FALSE(clips->buttonSound);
  EXPECT_FALSE(clips->screwPlace);
  EXPECT_TRUE(logs.Contains("partial.json: field 'screwPlace': is missing"));
  EXPECT_TRUE(logs.Contains("partial.json: field 'levelFailed': sound file 'sounds/nope.wav' cannot be loaded"));
  EXPECT_TRUE(logs.Contains("sounds/nope.wav"));
  EXPECT_TRUE(logs.Contains("partial.json: field 'buttonSound': expected string"));
}
