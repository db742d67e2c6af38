/*
 * Tests the layer beneath the sources: the engine's voices, and how AudioClip loads files and
 * resamples for pitch. A voice is an integer, with -1 meaning refused, and its gain and pan are
 * checked by reading them back from the mixer. Tests that load files install an engine first,
 * while the pitch test works on generated samples alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "tests/audio/audio_test_support.h"

using namespace engine;

namespace {

// Counts sign changes of the left channel: twice the frequency per second of a sine.
int ZeroCrossings(const PcmBuffer& pcm) {
  int n = 0;
  // Left and right samples alternate, so the left value of frame i is at 2 * i. Starting at 1
  // guarantees a previous frame, zero counts as positive, and a buffer of fewer than two frames
  // gives 0.
  for (int i = 1; i < pcm.Frames(); ++i)
    if ((pcm.samples[2 * (i - 1)] < 0) != (pcm.samples[2 * i] < 0)) ++n;
  return n;
}

}  // namespace

TEST(AudioEngine, OpensTheDummyDeviceAndGrowsVoicesOnDemand) {
  Runtime rt({.virtualClock = true});
  // Starting with two channels makes the third of the five voices below impossible without growth.
  AudioEngine* engine = AudioEngine::Install(rt, {.initialChannels = 2});
  ASSERT_TRUE(engine->DeviceOpen());
  EXPECT_EQ(AudioEngine::Current(), engine);
  EXPECT_EQ(AudioEngine::Install(rt), engine);  // a second install keeps the first
  auto clip = audio_test::Tone(0.2f);
  std::vector<int> voices;
  for (int i = 0; i < 5; ++i) voices.push_back(engine->StartVoice(clip->ForPitch(1), false, 1, 0));
  for (int v : voices) EXPECT_GE(v, 0);
  // std::unique only finds equal neighbours, so the voices are sorted first; getting end() back
  // means no two share a number. After this, voices[0] is the lowest voice and not necessarily the
  // first one started.
  std::sort(voices.begin(), voices.end());
  EXPECT_EQ(std::unique(voices.begin(), voices.end()), voices.end());
  EXPECT_GE(engine->ChannelCount(), 5);
  EXPECT_EQ(engine->BusyVoiceCount(), 5);
  engine->StopVoice(voices[0]);
  EXPECT_EQ(engine->BusyVoiceCount(), 4);
  // A stopped voice reads -1, which keeps it apart from a running voice at volume 0.
  EXPECT_EQ(engine->MixerVolume(voices[0]), -1);
}

TEST(AudioEngine, VoiceGainReachesTheMixer) {
  Runtime rt({.virtualClock = true});
  AudioEngine* engine = AudioEngine::Install(rt);
  int v = engine->StartVoice(audio_test::Tone(0.2f)->ForPitch(1), true, 0.5f, 0);
  // Gain maps to the mixer's range of 0 to 128, so 0.5 gives 64.
  EXPECT_EQ(engine->MixerVolume(v), 64);
  EXPECT_EQ(engine->MixerPanning(v), std::make_pair(255, 255));
  engine->SetVoiceGain(v, 1.0f, 1.0f);
  EXPECT_EQ(engine->MixerVolume(v), 128);
  // Panning is a left and right pair up to 255, and it only lowers the side turned away from. Pan
  // 1 takes the left to 0; pan -0.5 further down halves the right, 127.5 rounded to 128.
  EXPECT_EQ(engine->MixerPanning(v), std::make_pair(0, 255));
  engine->SetVoiceGain(v, 0.0f, -0.5f);
  EXPECT_EQ(engine->MixerVolume(v), 0);
  EXPECT_EQ(engine->MixerPanning(v), std::make_pair(255, 128));
}

TEST(AudioEngine, SilentEngineRefusesVoicesButStillLoadsWav) {
  audio_test::TempDir dir("silent");
  sfx::WavData w;
  w.samples.assign(4410, 1000);
  ASSERT_TRUE(sfx::WriteWav(dir.File("click.wav"), w));
  Runtime rt({.virtualClock = true});
  AudioEngine* engine = AudioEngine::Install(rt, {.openDevice = false});
  EXPECT_FALSE(engine->DeviceOpen());
  EXPECT_EQ(engine->StartVoice(audio_test::Tone(0.1f)->ForPitch(1), false, 1, 0), -1);
  auto clip = AudioClip::Load(dir.File("click.wav"));
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->Length(), 0.1f, 1e-4);
}

TEST(AudioClip, DecodesWavToStereoAtTheEngineRateAndCachesByPath) {
  audio_test::TempDir dir("decode");
  sfx::WavData mono;
  mono.sampleRate = 22050;
  mono.channels = 1;
  mono.samples.resize(22050 / 2);  // 0.5 s
  for (size_t i = 0; i < mono.samples.size(); ++i) mono.samples[i] = static_cast<int16_t>(i % 2 ? 3000 : -3000);
  ASSERT_TRUE(sfx::WriteWav(dir.File("screw_tick.wav"), mono));

  Runtime rt({.virtualClock = true});
  AudioEngine::Install(rt);
  auto clip = AudioClip::Load(dir.File("screw_tick.wav"));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Name(), "screw_tick");
  EXPECT_NEAR(clip->Length(), 0.5f, 0.002f);
  // The mono file has 11025 samples, an odd number, while stereo output needs two values per frame
  // and so must come out even.
  EXPECT_EQ(clip->Samples().samples.size() % 2, 0u);
  // Equal pointers show that the second load came from the cache.
  EXPECT_EQ(AudioClip::Load(dir.File("screw_tick.wav")), clip);
}

TEST(AudioClip, UnreadableFilesLogAndGiveNull) {
  audio_test::TempDir dir("bad");
  {
    std::ofstream junk(dir.File("junk.wav"));
    junk << "not a wave file";
  }
  Runtime rt({.virtualClock = true});
  AudioEngine::Install(rt);
  LogCapture logs;
  struct Case {
    std::string file;
    std::string reason;
  };
  for (const Case& c : {Case{"missing.wav", "file not found"}, Case{"junk.wav", "cannot load clip"},
                        Case{"notes.mp3", "unsupported file type '.mp3'"}}) {
    // This file must exist, so that the load fails because of its type and not because it is
    // absent.
    if (c.file == "notes.mp3") std::ofstream(dir.File(c.file)) << "x";
    EXPECT_EQ(AudioClip::Load(dir.File(c.file)), nullptr) << c.file;
    EXPECT_TRUE(logs.Contains(c.reason)) << c.file;
    EXPECT_TRUE(logs.Contains(c.file)) << c.file;
  }
}

TEST(AudioClip, PitchVariantsAreResampledOnceAndKeepTheirFrequency) {
  auto clip = audio_test::Tone(1.0f, 441.0f);
  auto up = clip->ForPitch(2.0f);
  EXPECT_EQ(clip->ForPitch(2.001f), up);  // same 0.01 step
  // Pitch 1 hands out the clip's own buffer, so it costs no resampling and does not count as a
  // cached variant.
  EXPECT_EQ(clip->ForPitch(1.0f).get(), &clip->Samples());
  EXPECT_EQ(up->Frames(), clip->Frames() / 2);
  // Twice the pitch in half the time: the same number of cycles.
  EXPECT_NEAR(ZeroCrossings(*up), ZeroCrossings(clip->Samples()), 2);
  auto down = clip->ForPitch(0.5f);
  EXPECT_NEAR(down->Frames(), clip->Frames() * 2, 1);
  EXPECT_NEAR(ZeroCrossings(*down), ZeroCrossings(clip->Samples()), 2);
  // The two are 2.0 and 0.5, as 2.001 shares the entry of 2.0.
  EXPECT_EQ(clip->CachedPitchCount(), 2);
  // Steps through 40 different pitches from 0.5 to 2.45, far more than the 16 that may stay
  // cached.
  for (int i = 0; i < 40; ++i) clip->ForPitch(0.5f + i * 0.05f);
  EXPECT_LE(clip->CachedPitchCount(), 16);  // jittered pitches do not pile up
}
