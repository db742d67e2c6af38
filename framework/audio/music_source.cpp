/*
 * Runs looping music tracks and keeps one of them active per runtime. Init prepares the audio
 * source and must come before Activate, which returns early without one; Awake does both when
 * asked to. Activate silences the track that was active, starts this one and fades it in. The
 * active and default tracks live in the runtime's static state, so without a runtime the static
 * calls do nothing or return null.
 */
#include "framework/audio/music_source.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "framework/audio/audio_controller.h"

namespace {
struct MusicSourceState {
  engine::Ref<MusicSource> defaultMusicSource;
  engine::Ref<MusicSource> activeMusicSource;
};

MusicSourceState* CurrentMusicSourceState() {
  engine::Runtime* rt = engine::Runtime::CurrentOrNull();
  return rt ? &rt->Static<MusicSourceState>() : nullptr;
}
}  // namespace

void MusicSource::Awake() {
  if (!activateAutomatically) return;
  Init();
  Activate();
}

void MusicSource::Init() {
  audioSource_ = gameObject()->GetOrAddComponent<engine::AudioSource>();
  audioSource_->SetLoop(true);
  audioSource_->SetPlayOnAwake(false);
  // Read before the next line overwrites it: an authored volume of 0.5 under a music volume of 0.8
  // leaves the source at 0.4, while the multiplier stays 0.5.
  volumeMultiplier = audioSource_->Volume();
  audioSource_->SetVolume(AudioController::GetVolume(AudioType::Music) * volumeMultiplier);
  // An id of 0 means not subscribed, so a repeated Init does not add a second listener.
  if (!volumeListener_)
    volumeListener_ = AudioController::VolumeChanged().Add([this](AudioType t, float v) { OnVolumeChanged(t, v); });
}

void MusicSource::OnVolumeChanged(AudioType type, float volume) {
  if (type == AudioType::Music && audioSource_) audioSource_->SetVolume(volume);
}

void MusicSource::Activate() {
  MusicSourceState* s = CurrentMusicSourceState();
  if (!s || !audioSource_) return;
  MusicSource* previous = s->activeMusicSource.get();
  // Activating the track that is already active neither restarts it nor repeats the fade.
  if (previous == this) return;
  if (previous) {
    // The old fade has to die first, or its next step would raise the volume again after it is set
    // to 0.
    if (previous->fadeTweenCase) previous->fadeTweenCase->Kill();
    if (previous->audioSource_) {
      previous->audioSource_->SetVolume(0);
      previous->audioSource_->Stop();
    }
  }
  audioSource_->Play();
  if (fadeTweenCase) fadeTweenCase->Kill();
  engine::AudioSource* source = audioSource_;
  const float multiplier = volumeMultiplier;
  // The music volume is read at each step, so a change made during the fade is picked up.
  fadeTweenCase = engine::Tween::Float(source->Volume(), 1.0f, DEFAULT_FADE_DURATION, [source, multiplier](float v) {
    source->SetVolume(v * AudioController::GetVolume(AudioType::Music) * multiplier);
  });
  // Unscaled: a pause or a full-screen ad (time scale 0) must not leave the music half faded.
  fadeTweenCase->SetUnscaledTime(true)->SetTarget(gameObject());
  s->activeMusicSource = this;
}

void MusicSource::SetAsDefault() {
  if (MusicSourceState* s = CurrentMusicSourceState()) s->defaultMusicSource = this;
}

void MusicSource::ActivateDefault() {
  MusicSourceState* s = CurrentMusicSourceState();
  if (s && s->defaultMusicSource) s->defaultMusicSource->Activate();
}

void MusicSource::SetVolume(float volume) {
  if (audioSource_) audioSource_->SetVolume(volume);
}

bool MusicSource::IsActive() const {
  MusicSourceState* s = CurrentMusicSourceState();
  return s && s->activeMusicSource.get() == this;
}

void MusicSource::Unload() {
  if (volumeListener_) AudioController::VolumeChanged().Remove(volumeListener_);
  volumeListener_ = 0;
}

MusicSource* MusicSource::DefaultMusicSource() {
  MusicSourceState* s = CurrentMusicSourceState();
  return s ? s->defaultMusicSource.get() : nullptr;
}

MusicSource* MusicSource::ActiveMusicSource() {
  MusicSourceState* s = CurrentMusicSourceState();
  return s ? s->activeMusicSource.get() : nullptr;
}

void MusicSource::OnDestroy() {
  // The fade's callback holds a raw audio source pointer and the volume listener holds this, so
  // both must be gone before the component is.
  if (fadeTweenCase) fadeTweenCase->Kill();
  Unload();
}
