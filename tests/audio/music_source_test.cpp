/*
 * Drives MusicSource on a virtual clock and reads the results from the AudioSource on the same
 * object: volume, playing state and time. The fixture sets up the save path, the runtime and
 * AudioController in that order, and MakeMusic then builds the objects under test. The active and
 * default sources are shared static state, so activating one music source changes another. Time
 * moves only through Step and StepFrames, which makes fades and playback positions predictable.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object_template.h"
#include "engine/core/runtime.h"
#include "framework/audio/audio_controller.h"
#include "framework/audio/music_source.h"
#include "tests/audio/audio_test_support.h"
#include "tests/audio/test_save_store.h"

using namespace engine;

namespace {

class MusicSourceTest : public ::testing::Test {
 protected:
  // Declared before the runtime, so the data path is set before the runtime exists and is reset
  // only after the runtime is gone.
  audio_test::TestSaveStore save;
  Runtime rt{{.virtualClock = true, .frameTime = 0.05f}};
  AudioEngine* engine = AudioEngine::Install(rt);

  void SetUp() override {
    save.Load();
    AudioController::Init(std::make_shared<AudioClips>(), 1);
  }

  // A music object as a scene would author it: a clip and a volume on its source.
  MusicSource* MakeMusic(const char* name, float authoredVolume) {
    GameObject* go = GameObject::Create(name);
    auto* source = go->AddComponent<AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetClip(audio_test::Tone(2.0f, 220, name));
    // The authored volume goes onto the source before MusicSource is added, which keeps it as
    // volumeMultiplier and then sets the source's volume itself.
    source->SetVolume(authoredVolume);
    auto* music = go->AddComponent<MusicSource>();
    music->Init();
    return music;
  }
};

}  // namespace

TEST_F(MusicSourceTest, InitLoopsAtTheMusicVolumeTimesTheAuthoredVolume) {
  AudioController::SetVolume(AudioType::Music, 0.5f);
  MusicSource* m = MakeMusic("theme", 0.8f);
  EXPECT_FLOAT_EQ(m->volumeMultiplier, 0.8f);
  // 0.5 music volume times 0.8 authored gives 0.4.
  EXPECT_FLOAT_EQ(m->audioSource()->Volume(), 0.4f);
  EXPECT_TRUE(m->audioSource()->Loop());
  EXPECT_FALSE(m->audioSource()->PlayOnAwake());
  EXPECT_FALSE(m->audioSource()->IsPlaying());
  EXPECT_FALSE(m->IsActive());
}

TEST_F(MusicSourceTest, ActivatingSilencesThePreviousTrackAndFadesInOverAThirdOfASecond) {
  MusicSource* a = MakeMusic("a", 0.8f);
  MusicSource* b = MakeMusic("b", 1.0f);
  a->Activate();
  EXPECT_TRUE(a->IsActive());
  EXPECT_TRUE(a->audioSource()->IsPlaying());
  b->Activate();
  EXPECT_FALSE(a->IsActive());
  EXPECT_EQ(a->audioSource()->Volume(), 0.0f);
  EXPECT_FALSE(a->audioSource()->IsPlaying());
  EXPECT_EQ(MusicSource::ActiveMusicSource(), b);

  a->Activate();  // from silence: a real fade
  // Three frames of 0.05 s are 0.15 s, half of a 0.3 s fade, so the volume is half of the final
  // 0.8. The three frames stepped with time scale 0 complete it.
  rt.StepFrames(3);
  EXPECT_NEAR(a->audioSource()->Volume(), 0.4f, 1e-4);  // half way, times 0.8
  Time::SetTimeScale(0);  // a pause does not hold the fade back
  rt.StepFrames(3);
  EXPECT_FLOAT_EQ(a->audioSource()->Volume(), 0.8f);
  EXPECT_FALSE(a->fadeTweenCase->IsActive());
}

TEST_F(MusicSourceTest, ActivatingTheActiveSourceAgainDoesNotRestartIt) {
  MusicSource* m = MakeMusic("theme", 1.0f);
  m->Activate();
  // Ten frames are 0.5 s: past the fade and still inside the 2 s clip.
  rt.StepFrames(10);
  const float at = m->audioSource()->Time();
  EXPECT_NEAR(at, 0.5f, 1e-4);
  // Kept to show that the second Activate starts no new fade, which would be a different tween.
  auto fade = m->fadeTweenCase;
  m->Activate();
  EXPECT_EQ(m->audioSource()->Time(), at);
  EXPECT_EQ(m->fadeTweenCase, fade);
  EXPECT_TRUE(m->audioSource()->IsPlaying());
}

TEST_F(MusicSourceTest, FollowsMusicVolumeChangesUntilUnloadedOrDestroyed) {
  MusicSource* m = MakeMusic("theme", 1.0f);
  m->Activate();
  rt.StepFrames(10);
  // Includes m's own subscription, so Unload has to bring the count to before - 1 and the next
  // music source back to before.
  const size_t before = AudioController::VolumeChanged().Count();
  AudioController::SetVolume(AudioType::Music, 0.3f);
  EXPECT_FLOAT_EQ(m->audioSource()->Volume(), 0.3f);
  AudioController::SetVolume(AudioType::Sound, 0.9f);
  EXPECT_FLOAT_EQ(m->audioSource()->Volume(), 0.3f);
  m->Unload();
  EXPECT_EQ(AudioController::VolumeChanged().Count(), before - 1);
  AudioController::SetVolume(AudioType::Music, 1.0f);
  EXPECT_FLOAT_EQ(m->audioSource()->Volume(), 0.3f);

  MusicSource* other = MakeMusic("other", 1.0f);
  EXPECT_EQ(AudioController::VolumeChanged().Count(), before);
  Destroy(other->gameObject());
  rt.Step();
  EXPECT_EQ(AudioController::VolumeChanged().Count(), before - 1);
  AudioController::SetVolume(AudioType::Music, 0.5f);  // no call into the destroyed source
}

TEST_F(MusicSourceTest, DefaultSourceAndAutomaticActivation) {
  MusicSource* menu = MakeMusic("menu", 1.0f);
  MusicSource::ActivateDefault();  // none set yet
  EXPECT_EQ(MusicSource::ActiveMusicSource(), nullptr);
  menu->SetAsDefault();
  EXPECT_EQ(MusicSource::DefaultMusicSource(), menu);
  MusicSource::ActivateDefault();
  EXPECT_TRUE(menu->IsActive());

  // Neither Init nor Activate is called on this one: the true given to MusicSource has to be
  // enough for it to activate when instantiated.
  auto tmpl = MakeTemplate("game music", [](GameObject& root) {
    auto* source = root.AddComponent<AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetClip(audio_test::Tone(1.0f));
    root.AddComponent<MusicSource>(true);
  });
  GameObject* go = tmpl->Instantiate();
  auto* automatic = go->GetComponent<MusicSource>();
  EXPECT_TRUE(automatic->IsActive());
  EXPECT_TRUE(automatic->audioSource()->IsPlaying());
  EXPECT_FALSE(menu->audioSource()->IsPlaying());
}
