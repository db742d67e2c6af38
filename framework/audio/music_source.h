#pragma once
// A music track on the object's audio source. One music source is active at a time; activating one
// silences the previous one and fades the new one in.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/time/tween.h"
#include "framework/audio/audio_type.h"

namespace engine {
class AudioSource;
}

class MusicSource : public engine::Component {
 public:
  static constexpr float DEFAULT_FADE_DURATION = 0.3f;

  // With activateAutomatically the source initialises and activates itself when it wakes.
  explicit MusicSource(bool activateAutomatically = false) : activateAutomatically(activateAutomatically) {}

  bool activateAutomatically;
  // The source's authored volume, read by Init().
  float volumeMultiplier = 1.0f;
  engine::TweenCaseRef fadeTweenCase;

  // Takes the object's audio source (adding one when missing), makes it loop without playing on wake,
  // sets its volume from the music volume and follows later music volume changes.
  void Init();
  // Plays this track with a fade-in; the active source is left alone.
  void Activate();
  void SetAsDefault();
  // Activates the default source, if one was set.
  static void ActivateDefault();
  void SetVolume(float volume);
  bool IsActive() const;
  // Stops following music volume changes.
  void Unload();

  static MusicSource* DefaultMusicSource();
  static MusicSource* ActiveMusicSource();
  engine::AudioSource* audioSource() const { return audioSource_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnVolumeChanged(AudioType type, float volume);
  engine::AudioSource* audioSource_ = nullptr;
  engine::Event<AudioType, float>::Id volumeListener_ = 0;
};
