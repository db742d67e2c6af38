#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_format.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  PushGain();
}

void AudioSource::SetSpatialBlend(float blend) {
  spatialBlend_ = std::isfinite(blend) ? std::clamp(blend, 0.0f, 1.0f) : 0.0f;
  PushGain();
}

void AudioSource::SetMaxDistance(float distance) {
  if (std::isfinite(distance) && distance > 0) maxDistance_ = distance;
  PushGain();
}

void AudioSource::SetSpread(float degrees) {
  if (std::isfinite(degrees)) spread_ = std::clamp(degrees, 0.0f, 360.0f);
  PushGain();
}

void AudioSource::SetRolloffCurve(AnimationCurve curve) {
  rolloff_ = std::move(curve);
  PushGain();
}

void AudioSource::Play() {
  StopVoice();
  playing_ = false;
  position_ = 0;
  if (!clip_) {
    Log::Warning("[AudioSource]: Play() on '" + (gameObject() ? gameObject()->Name() : std::string()) +
                 "' without a clip");
    return;
  }
  if (clip_->Frames() == 0) return;
  // A sibling's Awake may start the source before its own OnEnable; an inactive one would never finish.
  if (!Enabled() || !gameObject() || !gameObject()->ActiveInHierarchy()) {
    Log::Warning("[AudioSource]: cannot play the disabled source on '" + gameObject()->Name() + "'");
    return;
  }
  playPitch_ = clip_->Streamed() ? 1.0f : AudioClip::QuantizePitch(pitch_);
  playLength_ = static_cast<double>(clip_->Frames()) / kAudioSampleRate;
  playing_ = true;
  // Time starts to run from the next frame, whatever the order of components in this one.
  startFrame_ = engine::Time::FrameCount();
  StartVoice();
}

void AudioSource::Stop() {
  StopVoice();
  playing_ = false;
  position_ = 0;
}

void AudioSource::StartVoice() {
  AudioEngine* engine = AudioEngine::Current();
  if (!engine || !clip_) return;
  voiceLoops_ = loop_;
  voice_ = clip_->Streamed()
               ? engine->StartStream(*clip_, voiceLoops_, EffectiveVolume(), EffectivePan())
               : engine->StartVoice(clip_->ForPitch(playPitch_), voiceLoops_, EffectiveVolume(), EffectivePan());
}

void AudioSource::StopVoice() {
  if (voice_ < 0) return;
  if (AudioEngine* engine = AudioEngine::Current()) engine->StopVoice(voice_);
  voice_ = -1;
}

void AudioSource::PushGain() {
  if (voice_ < 0) return;
  if (AudioEngine* engine = AudioEngine::Current()) engine->SetVoiceGain(voice_, EffectiveVolume(), EffectivePan());
}

float AudioSource::EffectiveVolume() const {
  if (spatialBlend_ <= 0) return volume_;
  AudioListener* listener = AudioListener::Active();
  Vec3 ears = listener ? listener->Position() : Vec3{};
  float distance = Vec3::Distance(transform()->Position(), ears);
  float rolloff = std::clamp(rolloff_.Evaluate(std::clamp(distance / maxDistance_, 0.0f, 1.0f)), 0.0f, 1.0f);
  return volume_ * mathf::Lerp(1.0f, rolloff, spatialBlend_);
}

float AudioSource::EffectivePan() const {
  if (spatialBlend_ <= 0) return 0.0f;
  AudioListener* listener = AudioListener::Active();
  Vec3 offset = transform()->Position() - (listener ? listener->Position() : Vec3{});
  float distance = offset.Length();
  if (distance < 1e-5f) return 0.0f;
  // The sine of the bearing, so a sound far ahead is barely panned and one beside the ears fully.
  float side = offset.x / distance;
  return std::clamp(side * (1.0f - spread_ / 360.0f) * spatialBlend_, -1.0f, 1.0f);
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::Update() {
  if (!playing_ || engine::Time::FrameCount() == startFrame_) return;
  position_ += static_cast<double>(engine::Time::UnscaledDeltaTime()) * playPitch_;
  // Half a sample of slack: frame times summed in float must not leave a clip one frame too long.
  if (position_ + 0.5 / kAudioSampleRate < playLength_) return;
  if (!loop_) {
    Stop();
    return;
  }
  position_ = playLength_ > 0 ? std::fmod(position_, playLength_) : 0;
  // A source switched to looping while it played a one-shot voice needs a looping voice now.
  if (!voiceLoops_) {
    StopVoice();
    StartVoice();
  }
}

void AudioSource::LateUpdate() {
  if (playing_ && spatialBlend_ > 0) PushGain();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { StopVoice(); }

}  // namespace engine
