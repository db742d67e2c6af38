/*
 * Wraps one reusable effect source on a scene object of its own that survives scene loads. Play
 * sets up the source for one sound and stores the sound's type and own volume, which
 * ApplyTypeVolume later needs to rescale it. Both references are looked up at use, and after
 * Release they are empty, so Play, Stop and ApplyTypeVolume do nothing and IsPlaying returns
 * false.
 */
#include "framework/audio/audio_source_case.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"

AudioSourceCase::AudioSourceCase(float maxDistance, float spread, const engine::AnimationCurve& rolloffCurve) {
  engine::GameObject* go = engine::GameObject::Create(OBJECT_NAME);
  go->DontDestroyOnLoad();
  auto* source = go->AddComponent<engine::AudioSource>();
  source->SetPlayOnAwake(false);
  source->SetMaxDistance(maxDistance);
  source->SetSpread(spread);
  source->SetRolloffCurve(rolloffCurve);
  gameObject_ = go;
  audioSource_ = source;
}

engine::AudioSource* AudioSourceCase::audioSource() const { return audioSource_.get(); }
engine::GameObject* AudioSourceCase::gameObject() const { return gameObject_.get(); }

bool AudioSourceCase::IsPlaying() const {
  engine::AudioSource* s = audioSource_.get();
  return s && s->IsPlaying();
}

void AudioSourceCase::Play(std::shared_ptr<engine::AudioClip> clip, AudioType type, float volumePercentage,
                           float typeVolume, float pitch, const engine::Vec3* position) {
  engine::AudioSource* s = audioSource_.get();
  if (!s) return;
  if (position) {
    gameObject_->transform().SetPosition(*position);
    s->SetSpatialBlend(1);
  } else {
    s->SetSpatialBlend(0);
  }
  s->SetPitch(pitch);
  s->SetClip(std::move(clip));
  audioType = type;
  clipVolume = volumePercentage;
  // The two volumes multiply: a type volume of 0.5 and a clip volume of 0.8 give 0.4. clipVolume
  // stays unscaled, so repeated type changes do not compound.
  s->SetVolume(typeVolume * volumePercentage);
  s->Play();
}

void AudioSourceCase::ApplyTypeVolume(float typeVolume) {
  if (engine::AudioSource* s = audioSource_.get()) s->SetVolume(typeVolume * clipVolume);
}

void AudioSourceCase::Stop() {
  if (engine::AudioSource* s = audioSource_.get()) s->Stop();
}

void AudioSourceCase::Release() {
  if (engine::GameObject* go = gameObject_.get()) engine::Destroy(go);
  gameObject_.reset();
  audioSource_.reset();
}
