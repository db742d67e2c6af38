#pragma once
// One pooled effect source: its own scene object "[AUDIO SOURCE OBJECT]", kept across scenes, with
// what it is playing now.

#include <memory>

#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "framework/audio/audio_type.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace engine

class AudioSourceCase {
 public:
  static constexpr const char* OBJECT_NAME = "[AUDIO SOURCE OBJECT]";

  // Creates the object with its source: not playing on wake, with the given 3D defaults.
  AudioSourceCase(float maxDistance, float spread, const engine::AnimationCurve& rolloffCurve);

  engine::AudioSource* audioSource() const;
  engine::GameObject* gameObject() const;
  AudioType audioType = AudioType::Sound;
  // The caller's volume for this sound, before the type's volume.
  float clipVolume = 1.0f;

  bool IsPlaying() const;
  // Plays the clip as a 2D sound, or positioned at `position` when given.
  void Play(std::shared_ptr<engine::AudioClip> clip, AudioType type, float volumePercentage, float typeVolume,
            float pitch, const engine::Vec3* position);
  // Applies a new volume of its type.
  void ApplyTypeVolume(float typeVolume);
  void Stop();
  // Destroys its scene object.
  void Release();

 private:
  engine::Ref<engine::GameObject> gameObject_;
  engine::Ref<engine::AudioSource> audioSource_;
};
