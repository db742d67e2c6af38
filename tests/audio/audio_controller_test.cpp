/*
 * Exercises the static AudioController against an engine driven by a virtual clock: pool growth
 * and reuse, volume per AudioType, positioned sounds, the persistent listener and the saved
 * volumes. Init takes a clip set and a pool size; PlaySound then uses an idle source or adds one,
 * and SetVolume also reaches sources that are already playing. Saved volumes are read during Init,
 * so the save store has to be loaded before it. The controller is static, yet its volumes are
 * expected back at their defaults once a new Runtime replaces the old one.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "framework/audio/audio_controller.h"
#include "tests/audio/audio_test_support.h"
#include "tests/audio/test_save_store.h"

using namespace engine;

namespace {

// Fills only the two clips these tests play, since Init does not need a complete set. The lengths
// matter: 0.5 s for screwPick is five fixture frames of 0.1 s, which the tests on source reuse
// count on.
std::shared_ptr<AudioClips> MakeClips() {
  auto c = std::make_shared<AudioClips>();
  c->screwPick = audio_test::Tone(0.5f, 880, "pick");
  c->buttonSound = audio_test::Tone(0.2f, 660, "button");
  return c;
}

// Counts by object name through the current Runtime, so a test can see objects the controller
// created or left behind without relying on what the pool itself reports. A Runtime must exist
// when this is called.
int CountNamed(const char* name) {
  int n = 0;
  Runtime::Current().ForEachObject([&](GameObject* g) { n += g->Name() == name; }, true);
  return n;
}

// Members are built from top to bottom and the constructor body runs last, so save.Load() happens
// with the Runtime and engine in place but before a test calls Init. Destruction runs in reverse,
// which keeps the store alive until the Runtime is gone.
class AudioControllerTest : public ::testing::Test {
 protected:
  AudioControllerTest() { save.Load(); }
  audio_test::TestSaveStore save;
  Runtime rt{{.virtualClock = true, .frameTime = 0.1f}};
  AudioEngine* engine = AudioEngine::Install(rt);
  std::shared_ptr<AudioClips> clips = MakeClips();

  // Returns the pooled source at this index whether or not it is playing, and does not check the
  // index. The pool holds its entries through smart pointers, so the raw pointer stays good when
  // the pool grows.
  AudioSourceCase* Playing(int index) { return AudioController::AudioSourcesPool()[index].get(); }
};

}  // namespace

TEST_F(AudioControllerTest, FreshInstallIsAtFullVolumeWithPersistentListenerAndPool) {
  AudioController::Init(clips, 4);
  for (AudioType t : {AudioType::Music, AudioType::Sound}) {
    EXPECT_EQ(AudioController::GetVolume(t), 1.0f);
    EXPECT_TRUE(AudioController::IsAudioTypeActive(t));
  }
  EXPECT_EQ(AudioController::AudioClips(), clips);
  ASSERT_NE(AudioController::AudioListener(), nullptr);
  EXPECT_EQ(AudioController::AudioListener()->gameObject()->Name(), "[AUDIO LISTENER]");
  EXPECT_EQ(AudioController::AudioSourcesPool().size(), 4u);
  EXPECT_EQ(CountNamed("[AUDIO SOURCE OBJECT]"), 4);
  // Pooled sources have to wait for PlaySound, so starting on enable must be off for them.
  for (auto& c : AudioController::AudioSourcesPool()) EXPECT_FALSE(c->audioSource()->PlayOnAwake());

  rt.AddSceneToBuild({"game", [] { GameObject::Create("board"); }});
  rt.LoadScene(0);
  // Unchanged counts after the scene load show two things at once: the objects survived it, and no
  // second set was created.
  EXPECT_EQ(CountNamed("[AUDIO SOURCE OBJECT]"), 4);
  EXPECT_EQ(CountNamed("[AUDIO LISTENER]"), 1);
}

TEST_F(AudioControllerTest, ReservedSourcesTakeThatManySoundsAtOnceWithoutGrowingThePool) {
  AudioController::Init(clips, 4);
  AudioController::ReserveSources(9);
  AudioController::ReserveSources(6);  // never shrinks
  ASSERT_EQ(AudioController::AudioSourcesPool().size(), 9u);
  // No frame is stepped between the calls, so all nine sounds overlap and none can reuse a
  // finished source.
  for (int i = 0; i < 9; ++i) AudioController::PlaySound(clips->screwPick);
  EXPECT_EQ(AudioController::AudioSourcesPool().size(), 9u);
  EXPECT_EQ(engine->BusyVoiceCount(), 9);
  EXPECT_EQ(CountNamed("[AUDIO SOURCE OBJECT]"), 9);
}

TEST_F(AudioControllerTest, MissingClipSetLogsAndLeavesTheServiceInert) {
  LogCapture logs;
  // Without a clip set Init logs and stops before creating a listener or pool. The later PlaySound
  // gets a valid clip, so its silence comes from the controller being uninitialised and not from a
  // null argument.
  AudioController::Init(nullptr, 4);
  EXPECT_TRUE(logs.Contains(
      "[AudioController]: Audio Clips is NULL! Please assign audio clips scriptable on Audio Controller script."));
  EXPECT_FALSE(AudioController::IsInitialized());
  EXPECT_EQ(AudioController::AudioListener(), nullptr);
  AudioController::PlaySound(clips->screwPick);
  EXPECT_TRUE(AudioController::AudioSourcesPool().empty());
  EXPECT_EQ(engine->BusyVoiceCount(), 0);
}

TEST_F(AudioControllerTest, NullClipLogsAndPlaysNothing) {
  AudioController::Init(clips, 2);
  LogCapture logs;
  AudioController::PlaySound(nullptr);
  // The positioned overload has to make the same null check as the plain one, hence two log
  // entries in total.
  AudioController::PlaySound(nullptr, Vec3{1, 2, 0});
  EXPECT_EQ(logs.Count("[AudioController]: Audio clip is null"), 2);
  for (auto& c : AudioController::AudioSourcesPool()) EXPECT_FALSE(c->IsPlaying());
}

TEST_F(AudioControllerTest, SoundVolumeZeroSilencesPlayingAndLaterSounds) {
  AudioController::Init(clips, 4);
  std::vector<std::pair<AudioType, float>> changes;
  AudioController::VolumeChanged().Add([&](AudioType t, float v) { changes.emplace_back(t, v); });
  AudioController::PlaySound(clips->screwPick);
  AudioSourceCase* first = Playing(0);
  ASSERT_TRUE(first->IsPlaying());
  // The mixer's scale ends at 128, so this is type volume 1 times clip volume 1.
  EXPECT_EQ(engine->MixerVolume(first->audioSource()->Voice()), 128);

  // Volume 0 mutes the running source without stopping it, and the change must reach the mixer
  // with no frame stepped in between.
  AudioController::SetVolume(AudioType::Sound, 0);
  EXPECT_EQ(first->audioSource()->Volume(), 0.0f);
  EXPECT_EQ(engine->MixerVolume(first->audioSource()->Voice()), 0);
  EXPECT_FALSE(AudioController::IsAudioTypeActive(AudioType::Sound));
  EXPECT_TRUE(AudioController::IsAudioTypeActive(AudioType::Music));
  EXPECT_TRUE(save.Dirty());
  // Comparing the whole list also proves that the callback ran exactly once and for no other type.
  EXPECT_EQ(changes, (std::vector<std::pair<AudioType, float>>{{AudioType::Sound, 0.0f}}));

  // The first sound still occupies source 0, so this one takes source 1. Its volume is 0 * 0.8 =
  // 0, yet it plays like any other sound.
  AudioController::PlaySound(clips->buttonSound, 0.8f);
  AudioSourceCase* later = Playing(1);
  EXPECT_TRUE(later->IsPlaying());
  EXPECT_EQ(later->audioSource()->Volume(), 0.0f);
}

TEST_F(AudioControllerTest, SourceVolumeIsTypeVolumeTimesClipVolume) {
  AudioController::Init(clips, 2);
  AudioController::SetVolume(AudioType::Sound, 0.8f);
  // The arguments after the clip are clip volume and pitch, so the source volume becomes 0.8 * 0.5
  // = 0.4.
  AudioController::PlaySound(clips->screwPick, 0.5f, 1.5f);
  AudioSourceCase* c = Playing(0);
  EXPECT_FLOAT_EQ(c->audioSource()->Volume(), 0.4f);
  EXPECT_FLOAT_EQ(c->clipVolume, 0.5f);
  EXPECT_EQ(c->audioType, AudioType::Sound);
  EXPECT_EQ(c->audioSource()->Pitch(), 1.5f);
  // The clip volume is kept apart from the resulting source volume so that it can be multiplied
  // afresh: 0.5 * 0.5 = 0.25. Scaling the earlier result instead would give 0.4 * 0.5 = 0.2.
  AudioController::SetVolume(AudioType::Sound, 0.5f);
  EXPECT_FLOAT_EQ(c->audioSource()->Volume(), 0.25f);
  AudioController::SetVolume(AudioType::Music, 0.1f);  // another type leaves it alone
  EXPECT_FLOAT_EQ(c->audioSource()->Volume(), 0.25f);
}

TEST_F(AudioControllerTest, PoolGrowsByOnePerExtraSoundAndReusesFinishedSources) {
  AudioController::Init(clips, 2);
  // The first two sounds fill the pool and the other three add one source each, because nothing
  // finishes until a frame is stepped.
  for (int i = 0; i < 5; ++i) AudioController::PlaySound(clips->screwPick);
  EXPECT_EQ(AudioController::AudioSourcesPool().size(), 5u);
  for (auto& c : AudioController::AudioSourcesPool()) EXPECT_TRUE(c->IsPlaying());
  EXPECT_EQ(engine->BusyVoiceCount(), 5);
  rt.StepFrames(5);  // the 0.5 s clips end
  AudioController::PlaySound(clips->buttonSound);
  EXPECT_EQ(AudioController::AudioSourcesPool().size(), 5u);
  // All five sources are idle by now, and the search takes the first one in pool order.
  EXPECT_TRUE(Playing(0)->IsPlaying());
  EXPECT_EQ(Playing(0)->audioSource()->Clip(), clips->buttonSound);
}

TEST_F(AudioControllerTest, PositionedSoundsUseTheOverridden3DDefaults) {
  // Sets a maximum distance of 10, a spread of 0 and a curve falling from 1 to 0. This comes
  // before Init so that the values are in place when the sources are created.
  AudioController::OverrideDefault3DAudioSettings(10, 0, AnimationCurve::Linear(0, 1, 1, 0));
  AudioController::Init(clips, 1);
  AudioController::PlaySound(clips->screwPick, Vec3{5, 0, 0});
  AudioSource* s = Playing(0)->audioSource();
  EXPECT_EQ(s->gameObject()->transform().Position(), (Vec3{5, 0, 0}));
  EXPECT_EQ(s->SpatialBlend(), 1.0f);
  EXPECT_EQ(s->MaxDistance(), 10.0f);
  // The source is 5 units from the listener out of 10, so the curve is read at 0.5 and gives 1 -
  // 0.5 = 0.5. With no spread, a source directly to the right pans fully to that side.
  EXPECT_NEAR(s->EffectiveVolume(), 0.5f, 1e-5);
  EXPECT_NEAR(s->EffectivePan(), 1.0f, 1e-5);
  rt.StepFrames(5);
  AudioController::PlaySound(clips->screwPick);  // the same source back as a 2D sound
  // PlaySound has to reset the blend on reuse, or this plain sound would keep fading with the
  // distance of the earlier one.
  EXPECT_EQ(s->SpatialBlend(), 0.0f);
  EXPECT_EQ(s->EffectiveVolume(), 1.0f);
}

TEST_F(AudioControllerTest, DefaultSourcesAreTheLinearThirtyUnitSpread180Kind) {
  AudioController::Init(clips, 1);
  AudioSource* s = Playing(0)->audioSource();
  EXPECT_EQ(s->MaxDistance(), 30.0f);
  EXPECT_EQ(s->Spread(), 180.0f);
  // The curve runs over the fraction of the maximum distance: 7.5 of 30 units is 0.25, which
  // leaves 0.75 of the volume.
  EXPECT_FLOAT_EQ(s->RolloffCurve().Evaluate(0.25f), 0.75f);
}

TEST_F(AudioControllerTest, ListenerFollowsItsParentAndComesBackAcrossScenes) {
  AudioController::Init(clips, 1);
  rt.AddSceneToBuild({"a", [] { GameObject::Create("Main Camera")->transform().SetPosition({3, 4, -10}); }});
  rt.AddSceneToBuild({"b", [] {}});
  rt.LoadScene(0);
  GameObject* camera = GameObject::Find("Main Camera");
  AudioController::AttachAudioListener(&camera->transform());
  AudioListener* ears = AudioController::AudioListener();
  EXPECT_EQ(ears->gameObject()->Parent(), camera);
  EXPECT_EQ(ears->Position(), (Vec3{3, 4, -10}));
  // The listener is detached from the camera before the next load, so it does not depend on an
  // object that belongs to the old scene.
  AudioController::ResetAudioLisenerParent();
  EXPECT_EQ(ears->gameObject()->Parent(), nullptr);
  rt.LoadScene(1);
  EXPECT_EQ(AudioController::AudioListener(), ears);
}

TEST_F(AudioControllerTest, ReleaseSourcesStopsAndUnloadStaticForgetsEverything) {
  AudioController::Init(clips, 2);
  AudioController::PlaySound(clips->screwPick);
  AudioController::SetVolume(AudioType::Music, 0.2f);
  int listeners = 0;
  AudioController::VolumeChanged().Add([&](AudioType, float) { ++listeners; });
  // Releasing stops the sounds but keeps both pool entries for later use, whereas UnloadStatic
  // below also drops the objects, the volumes and the subscribers.
  AudioController::ReleaseSources();
  EXPECT_FALSE(Playing(0)->IsPlaying());
  EXPECT_EQ(AudioController::AudioSourcesPool().size(), 2u);

  AudioController::UnloadStatic();
  // A frame is stepped before counting, so objects whose destruction waits for the frame to finish
  // are gone as well.
  rt.Step();
  EXPECT_FALSE(AudioController::IsInitialized());
  EXPECT_TRUE(AudioController::AudioSourcesPool().empty());
  EXPECT_EQ(CountNamed("[AUDIO SOURCE OBJECT]"), 0);
  EXPECT_EQ(CountNamed("[AUDIO LISTENER]"), 0);
  EXPECT_EQ(AudioController::GetVolume(AudioType::Music), 1.0f);
  AudioController::SetVolume(AudioType::Music, 0.5f);
  // The callback was added after the change to 0.2, so that call is not counted. A total of 0
  // therefore means the subscription did not outlive UnloadStatic.
  EXPECT_EQ(listeners, 0);
}

TEST(AudioControllerSave, VolumesSurviveARestartThroughTheRecord) {
  // Declared outside the inner scope so that the record outlives the first Runtime, whose
  // destruction plays the part of quitting the game.
  audio_test::TestSaveStore save;
  {
    Runtime rt({.virtualClock = true});
    AudioEngine::Install(rt, {.openDevice = false});
    save.Load();
    AudioController::Init(MakeClips(), 1);
    AudioController::SetVolume(AudioType::Music, 0.25f);
    AudioController::SetVolume(AudioType::Sound, 0.0f);
    save.Write();
  }
  // One entry per type, in enum order, the type stored as its number.
  EXPECT_EQ(nlohmann::json::parse(save.RecordJson("audio")),
            nlohmann::json::parse(R"({"VolumeDatas":[{"AudioType":0,"Volume":0.25},{"AudioType":1,"Volume":0.0}]})"));

  Runtime rt({.virtualClock = true});
  AudioEngine::Install(rt, {.openDevice = false});
  save.Load();
  EXPECT_EQ(AudioController::GetVolume(AudioType::Music), 1.0f);  // nothing read before Init
  AudioController::Init(MakeClips(), 1);
  // Exact comparison works here because 0.25 has an exact float form and comes back from JSON
  // unchanged.
  EXPECT_EQ(AudioController::GetVolume(AudioType::Music), 0.25f);
  EXPECT_EQ(AudioController::GetVolume(AudioType::Sound), 0.0f);
  EXPECT_FALSE(AudioController::IsAudioTypeActive(AudioType::Sound));
}

TEST(AudioControllerSave, AFreshRecordIsWrittenAtFullVolume) {
  audio_test::TestSaveStore save;
  Runtime rt({.virtualClock = true});
  AudioEngine::Install(rt, {.openDevice = false});
  save.Load();
  AudioController::Init(MakeClips(), 1);
  // SetVolume is never called, so both entries must come from Init itself. Index 1 below is the
  // Sound entry.
  save.Write();
  auto record = nlohmann::json::parse(save.RecordJson("audio"));
  EXPECT_EQ(record["VolumeDatas"].size(), 2u);
  EXPECT_EQ(record["VolumeDatas"][1]["Volume"], 1.0);
}

TEST(AudioControllerSave, WithoutALoadedStoreVolumesStillWorkForTheRun) {
  Runtime rt({.virtualClock = true});
  AudioEngine::Install(rt, {.openDevice = false});
  LogCapture logs;
  // Init reports the unloaded store but carries on with default volumes, unlike a missing clip
  // set, which leaves it uninitialised.
  AudioController::Init(MakeClips(), 1);
  EXPECT_TRUE(logs.Contains("Save controller has not been initialized"));
  EXPECT_TRUE(AudioController::IsInitialized());
  AudioController::SetVolume(AudioType::Sound, 0.5f);
  EXPECT_EQ(AudioController::GetVolume(AudioType::Sound), 0.5f);
}
