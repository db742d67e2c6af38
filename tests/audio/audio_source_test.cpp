/*
 * Tests AudioSource from Play to the end of a clip, along with its volume, rolloff and panning.
 * The source advances its own position by unscaled frame time times pitch, so stepping the virtual
 * clock decides when a clip ends, even with no device open. While playing on an open device it
 * holds one engine voice, which it gives back when it ends, stops or is disabled. Volume changes
 * reach that voice at once, and listener movement reaches it on the next step.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "tests/audio/audio_test_support.h"

using namespace engine;

namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  Runtime rt{{.virtualClock = true, .frameTime = 0.1f}};
  AudioEngine* engine = AudioEngine::Install(rt);

  // Builds an object with a source that has its clip but is not started by the helper. The object
  // belongs to the Runtime, so the returned pointer must not be used after the fixture is gone.
  AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, Vec3 at = {}) {
    GameObject* go = GameObject::Create("source");
    go->transform().SetPosition(at);
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(std::move(clip));
    return s;
  }
};

}  // namespace

TEST_F(AudioSourceTest, PlaysForTheClipLengthOnUnscaledTimeAndFreesItsVoice) {
  auto* s = MakeSource(audio_test::Tone(0.5f));
  s->Play();
  ASSERT_GE(s->Voice(), 0);
  EXPECT_EQ(engine->BusyVoiceCount(), 1);
  Time::SetTimeScale(0);  // a paused game does not slow its sounds
  rt.StepFrames(4);
  EXPECT_TRUE(s->IsPlaying());
  // Four frames of 0.1 s make 0.4 s, and the fifth reaches the clip's 0.5 s and ends it. The
  // tolerance absorbs the rounding of repeated float additions.
  EXPECT_NEAR(s->Time(), 0.4f, 1e-4);
  rt.Step();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(s->Time(), 0.0f);
  EXPECT_EQ(s->Voice(), -1);
  EXPECT_EQ(engine->BusyVoiceCount(), 0);
}

TEST_F(AudioSourceTest, LoopingWrapsAndPitchChangesTheRate) {
  auto* s = MakeSource(audio_test::Tone(0.5f));
  s->SetLoop(true);
  s->Play();
  rt.StepFrames(7);
  EXPECT_TRUE(s->IsPlaying());
  // Seven frames are 0.7 s, which wraps past the 0.5 s clip to 0.2 s.
  EXPECT_NEAR(s->Time(), 0.2f, 1e-4);

  auto* fast = MakeSource(audio_test::Tone(0.5f));
  fast->SetPitch(2.0f);
  fast->Play();
  rt.StepFrames(2);
  // Time counts seconds of the clip, not of the clock: 2 * 0.1 * 2.0 = 0.4. A third frame would
  // reach 0.6, past the end.
  EXPECT_NEAR(fast->Time(), 0.4f, 1e-4);
  rt.Step();
  EXPECT_FALSE(fast->IsPlaying());  // 0.25 s of wall time for 0.5 s of clip
}

TEST_F(AudioSourceTest, PlayRestartsAndStopOrDisableEndsPlayback) {
  auto* s = MakeSource(audio_test::Tone(1.0f));
  s->Play();
  rt.StepFrames(3);
  s->Play();
  EXPECT_EQ(s->Time(), 0.0f);
  // Restarting has to release the old voice, or two copies of the clip would sound together.
  EXPECT_EQ(engine->BusyVoiceCount(), 1);
  s->Stop();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(engine->BusyVoiceCount(), 0);
  s->Play();
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(engine->BusyVoiceCount(), 0);
  LogCapture logs;
  s->Play();  // a disabled source would never advance
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_TRUE(logs.Contains("cannot play the disabled source"));
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled) {
  GameObject* go = GameObject::Create("auto");
  // The object is inactive while the component and clip are added, so the clip is already set when
  // enabling triggers playback.
  go->SetActive(false);
  auto* s = go->AddComponent<AudioSource>();
  s->SetClip(audio_test::Tone(0.3f));
  go->SetActive(true);
  EXPECT_TRUE(s->IsPlaying());
  s->SetPlayOnAwake(false);
  // Disabling ends the first playback, so the check after re-enabling can only see a new start.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, VolumeChangesReachAPlayingVoiceAtOnce) {
  auto* s = MakeSource(audio_test::Tone(1.0f));
  s->Play();
  EXPECT_EQ(engine->MixerVolume(s->Voice()), 128);
  s->SetVolume(0.25f);
  EXPECT_EQ(engine->MixerVolume(s->Voice()), 32);
  // Volume above 1 is clamped, so 3.0 is stored as 1.
  s->SetVolume(3.0f);
  EXPECT_EQ(s->Volume(), 1.0f);
  s->SetVolume(0);
  EXPECT_EQ(engine->MixerVolume(s->Voice()), 0);
  EXPECT_TRUE(s->IsPlaying());  // silent, but still running its course
}

TEST_F(AudioSourceTest, SpatialSourcesRollOffWithDistanceAndPanTowardsTheirSide) {
  GameObject* ears = GameObject::Create("ears");
  ears->AddComponent<AudioListener>();
  ears->transform().SetPosition({10, 0, 0});
  struct Case {
    Vec3 at;
    float spread;
    float volume;
    float pan;
  };
  // maxDistance 30 and the default linear curve: half volume at 15 units.
  for (const Case& c : {Case{{10, 0, 0}, 0, 1.0f, 0}, Case{{25, 0, 0}, 0, 0.5f, 1.0f}, Case{{-5, 0, 0}, 180, 0.5f, -0.5f},
                        Case{{10, 15, 0}, 0, 0.5f, 0}, Case{{50, 0, 0}, 0, 0.0f, 1.0f}, Case{{25, 0, 0}, 360, 0.5f, 0}}) {
    // Distances are measured from the listener at x = 10. The source at x = -5 is 15 units to the
    // left: volume 1 - 15 / 30 = 0.5, and a spread of 180 halves the full pan of -1 to -0.5. A
    // spread of 360 removes the pan entirely, a source straight above has none to begin with, and
    // one 40 units away is silent but still panned.
    auto* s = MakeSource(audio_test::Tone(1.0f), c.at);
    s->SetSpatialBlend(1);
    s->SetMaxDistance(30);
    s->SetSpread(c.spread);
    EXPECT_NEAR(s->EffectiveVolume(), c.volume, 1e-4) << c.at.x << "," << c.at.y;
    EXPECT_NEAR(s->EffectivePan(), c.pan, 1e-4) << c.at.x << "," << c.at.y;
  }
  auto* flat = MakeSource(audio_test::Tone(1.0f), {100, 0, 0});
  EXPECT_EQ(flat->EffectiveVolume(), 1.0f);  // 2D ignores position
  EXPECT_EQ(flat->EffectivePan(), 0.0f);
}

TEST_F(AudioSourceTest, MovingListenerUpdatesAPlayingSpatialVoice) {
  GameObject* ears = GameObject::Create("ears");
  ears->AddComponent<AudioListener>();
  auto* s = MakeSource(audio_test::Tone(2.0f), {0, 0, 0});
  s->SetSpatialBlend(1);
  s->SetMaxDistance(30);
  // The curve gives 0.2 at half range, where the default linear one would give 0.5, so the result
  // shows which curve was used.
  s->SetRolloffCurve(AnimationCurve({{0, 1}, {0.5f, 0.2f}, {1, 0}}));
  s->Play();
  EXPECT_EQ(engine->MixerVolume(s->Voice()), 128);
  ears->transform().SetPosition({0, 15, 0});
  // The source never moves here; the step lets it pick up the listener's new position. At 15 of 30
  // units the gain is 0.2, or 25.6 on the mixer's scale, and the tolerance of 1 covers rounding to
  // an integer.
  rt.Step();
  EXPECT_NEAR(engine->MixerVolume(s->Voice()), 0.2 * 128, 1);
}

TEST(AudioSourceSilent, TimingWorksWithoutADevice) {
  Runtime rt({.virtualClock = true, .frameTime = 0.1f});
  AudioEngine::Install(rt, {.openDevice = false});
  auto* s = GameObject::Create("s")->AddComponent<AudioSource>();
  s->SetClip(audio_test::Tone(0.3f));
  s->Play();
  // A refused voice does not stop playback: the source still runs for three frames of 0.1 s, so
  // game code waiting for a sound to end behaves the same without a device.
  EXPECT_EQ(s->Voice(), -1);
  rt.StepFrames(2);
  EXPECT_TRUE(s->IsPlaying());
  rt.Step();
  EXPECT_FALSE(s->IsPlaying());
}
