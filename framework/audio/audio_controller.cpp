/*
 * Plays sound effects from a pool that grows on demand and keeps one volume per audio type. The
 * state hangs on the current runtime, and each entry point copes with there being none. Init must
 * come before sounds are played: it loads the saved volumes, then creates the listener and the
 * first sources. A sound passes from PlaySound through Play to a free source, taking the type's
 * volume with it, and SetVolume later updates the sources that are still playing.
 */
#include "framework/audio/audio_controller.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "framework/audio/audio_save.h"
#include "startup/save/save_controller.h"

namespace {

// One instance exists per runtime. The 3D defaults are copied into sources as they are created, so
// they can be set before Init, while initialized guards playing and reserving.
struct AudioControllerState {
  std::vector<std::unique_ptr<AudioSourceCase>> audioSourcesPool;
  std::shared_ptr<AudioClips> audioClips;
  engine::Ref<engine::AudioListener> audioListener;
  AudioSave* save = nullptr;
  float maxDistance = 30.0f;
  float spread = 180.0f;
  engine::AnimationCurve rolloffCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
  std::map<AudioType, float> volumeDictionary;
  engine::Event<AudioType, float> volumeChanged;
  bool initialized = false;
};

AudioControllerState* CurrentAudioControllerState() {
  engine::Runtime* rt = engine::Runtime::CurrentOrNull();
  return rt ? &rt->Static<AudioControllerState>() : nullptr;
}

// Reuses the first idle source that still has its engine object, and otherwise adds one, so a
// sound is not dropped because the pool is busy. The pool holds pointers, so the returned case
// stays put when the vector grows.
AudioSourceCase* FreeSource(AudioControllerState& s) {
  for (auto& c : s.audioSourcesPool)
    if (c->audioSource() && !c->IsPlaying()) return c.get();
  s.audioSourcesPool.push_back(std::make_unique<AudioSourceCase>(s.maxDistance, s.spread, s.rolloffCurve));
  return s.audioSourcesPool.back().get();
}

// A null position means a 2D sound. The clip is checked first, so a null clip is reported even
// before Init.
void Play(const std::shared_ptr<engine::AudioClip>& clip, const engine::Vec3* position, float volumePercentage,
          float pitch) {
  if (!clip) {
    engine::Log::Error("[AudioController]: Audio clip is null");
    return;
  }
  AudioControllerState* s = CurrentAudioControllerState();
  if (!s || !s->initialized) {
    engine::Log::Error("[AudioController]: PlaySound() called before Init()");
    return;
  }
  AudioSourceCase* source = FreeSource(*s);
  // The type's volume is looked up at each start, so an idle source needs no update when the
  // volume changes.
  source->Play(clip, AudioType::Sound, volumePercentage, AudioController::GetVolume(AudioType::Sound), pitch, position);
}

}  // namespace

void AudioController::Init(std::shared_ptr<::AudioClips> audioClips, int audioSourcesPoolSize) {
  if (!audioClips) {
    engine::Log::Error(
        "[AudioController]: Audio Clips is NULL! Please assign audio clips scriptable on Audio Controller script.");
    return;
  }
  AudioControllerState* s = CurrentAudioControllerState();
  if (!s) return;
  // A second run would add another listener and more sources, so the first set-up is kept.
  if (s->initialized) {
    engine::Log::Warning("[AudioController]: Init() called twice; the first set-up stays");
    return;
  }
  s->save = SaveController::GetSaveObject<AudioSave>("audio");
  if (s->save) {
    // A stored value that is not finite is skipped, which leaves the type without an entry and so
    // at volume 1.
    for (const VolumeData& v : s->save->VolumeDatas)
      if (std::isfinite(v.Volume)) s->volumeDictionary[v.AudioType] = v.Volume;
  }
  engine::GameObject* listener = engine::GameObject::Create(LISTENER_NAME);
  listener->DontDestroyOnLoad();
  s->audioListener = listener->AddComponent<engine::AudioListener>();
  s->audioClips = std::move(audioClips);
  for (int i = 0; i < audioSourcesPoolSize; ++i)
    s->audioSourcesPool.push_back(std::make_unique<AudioSourceCase>(s->maxDistance, s->spread, s->rolloffCurve));
  s->initialized = true;
}

void AudioController::ReserveSources(int count) {
  AudioControllerState* s = CurrentAudioControllerState();
  if (!s || !s->initialized) return;
  // The clamp matters because a negative count cast to size_t would ask for an enormous reserve.
  // The loop below compares as int for the same reason, so a negative count adds nothing. A pool
  // already larger than count is not shrunk.
  s->audioSourcesPool.reserve(static_cast<size_t>(std::max(count, 0)));
  while (static_cast<int>(s->audioSourcesPool.size()) < count)
    s->audioSourcesPool.push_back(std::make_unique<AudioSourceCase>(s->maxDistance, s->spread, s->rolloffCurve));
}

void AudioController::OverrideDefault3DAudioSettings(float maxDistance, float spread,
                                                     engine::AnimationCurve rolloffCurve) {
  AudioControllerState* s = CurrentAudioControllerState();
  if (!s) return;
  s->maxDistance = maxDistance;
  s->spread = spread;
  s->rolloffCurve = std::move(rolloffCurve);
}

void AudioController::PlaySound(std::shared_ptr<engine::AudioClip> clip, float volumePercentage, float pitch,
                                float /*minDelay*/) {
  Play(clip, nullptr, volumePercentage, pitch);
}

void AudioController::PlaySound(std::shared_ptr<engine::AudioClip> clip, engine::Vec3 position, float volumePercentage,
                                float pitch, float /*minDelay*/) {
  Play(clip, &position, volumePercentage, pitch);
}

float AudioController::GetVolume(AudioType audioType) {
  AudioControllerState* s = CurrentAudioControllerState();
  if (!s) return 1.0f;
  auto it = s->volumeDictionary.find(audioType);
  return it == s->volumeDictionary.end() ? 1.0f : it->second;
}

void AudioController::SetVolume(AudioType audioType, float volume) {
  AudioControllerState* s = CurrentAudioControllerState();
  if (!s) return;
  // std::fmax returns its other argument for NaN, so without this check a NaN would be clamped to
  // 0 and silence the type.
  if (!std::isfinite(volume)) {
    engine::Log::Warning("[AudioController]: ignored a volume that is not a number");
    return;
  }
  // Keeps the volume within 0 to 1: 1.4 becomes 1 and -0.2 becomes 0.
  volume = std::fmin(std::fmax(volume, 0.0f), 1.0f);
  for (auto& c : s->audioSourcesPool)
    if (c->audioType == audioType && c->IsPlaying()) c->ApplyTypeVolume(volume);
  // Stored before the event is raised, so a handler that calls GetVolume gets the new value.
  s->volumeDictionary[audioType] = volume;
  SaveController::MarkAsSaveIsRequired();
  s->volumeChanged.Invoke(audioType, volume);
}

// Any reduction counts as inactive: 0.99 gives false, while a type with no stored volume gives
// true.
bool AudioController::IsAudioTypeActive(AudioType audioType) { return GetVolume(audioType) == 1.0f; }

std::shared_ptr<::AudioClips> AudioController::AudioClips() {
  AudioControllerState* s = CurrentAudioControllerState();
  return s ? s->audioClips : nullptr;
}

engine::AudioListener* AudioController::AudioListener() {
  AudioControllerState* s = CurrentAudioControllerState();
  return s ? s->audioListener.get() : nullptr;
}

void AudioController::AttachAudioListener(engine::Transform* transform) {
  engine::AudioListener* listener = AudioListener();
  if (!listener || !transform) return;
  listener->gameObject()->SetParent(transform->gameObject(), false);
  // Clears any offset from the new parent, so the listener sits exactly at the transform's origin.
  listener->transform()->SetLocalPosition({});
}

void AudioController::ResetAudioLisenerParent() {
  engine::AudioListener* listener = AudioListener();
  if (!listener) return;
  listener->gameObject()->SetParent(nullptr, true);
  listener->gameObject()->DontDestroyOnLoad();
}

void AudioController::ReleaseSources() {
  AudioControllerState* s = CurrentAudioControllerState();
  if (!s) return;
  // The sources stay in the pool for later sounds, unlike in UnloadStatic.
  for (auto& c : s->audioSourcesPool) c->Stop();
}

// A reference has to be returned even without a runtime. Handlers added to the detached event are
// not called by SetVolume, which raises the one in the runtime's state.
engine::Event<AudioType, float>& AudioController::VolumeChanged() {
  static engine::Event<AudioType, float> detached;  // only reached without a runtime
  AudioControllerState* s = CurrentAudioControllerState();
  return s ? s->volumeChanged : detached;
}

const std::vector<std::unique_ptr<AudioSourceCase>>& AudioController::AudioSourcesPool() {
  static const std::vector<std::unique_ptr<AudioSourceCase>> none;
  AudioControllerState* s = CurrentAudioControllerState();
  return s ? s->audioSourcesPool : none;
}

bool AudioController::IsInitialized() {
  AudioControllerState* s = CurrentAudioControllerState();
  return s && s->initialized;
}

void AudioController::UnloadStatic() {
  AudioControllerState* s = CurrentAudioControllerState();
  if (!s) return;
  // The sources and the listener's object are let go before the state is reset, because the reset
  // loses the pointers to them. It also clears initialized, so Init can run again, and puts the 3D
  // settings back to their defaults.
  for (auto& c : s->audioSourcesPool) c->Release();
  if (engine::AudioListener* l = s->audioListener.get()) engine::Destroy(l->gameObject());
  *s = AudioControllerState{};
}
