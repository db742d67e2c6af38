#pragma once
// Sound effects through a pool of reusable sources, one saved volume per audio type, and the listener.
// Static facade; its state belongs to the current runtime and is dropped with it.

#include <memory>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "framework/audio/audio_clips.h"
#include "framework/audio/audio_source_case.h"
#include "framework/audio/audio_type.h"

namespace engine {
class AudioClip;
class AudioListener;
class Transform;
}  // namespace engine

class AudioController {
 public:
  static constexpr const char* LISTENER_NAME = "[AUDIO LISTENER]";

  // Reads the saved volumes, creates the listener and a pool of audioSourcesPoolSize sources.
  static void Init(std::shared_ptr<::AudioClips> audioClips, int audioSourcesPoolSize);
  // 3D defaults for every source created afterwards; start-up calls it before Init.
  static void OverrideDefault3DAudioSettings(float maxDistance, float spread, engine::AnimationCurve rolloffCurve);

  // 2D sound. minDelay is accepted for callers' convenience and has no effect.
  static void PlaySound(std::shared_ptr<engine::AudioClip> clip, float volumePercentage = 1.0f, float pitch = 1.0f,
                        float minDelay = 0.0f);
  // Sound positioned at a world point.
  static void PlaySound(std::shared_ptr<engine::AudioClip> clip, engine::Vec3 position, float volumePercentage = 1.0f,
                        float pitch = 1.0f, float minDelay = 0.0f);

  // The stored volume of the type, 1 when none is stored.
  static float GetVolume(AudioType audioType);
  // Applies to the type's playing sources at once, is saved, and raises VolumeChanged.
  static void SetVolume(AudioType audioType, float volume);
  // Full volume exactly.
  static bool IsAudioTypeActive(AudioType audioType);

  // The clip set given to Init.
  static std::shared_ptr<::AudioClips> AudioClips();
  static engine::AudioListener* AudioListener();
  // Moves the listener under a transform (usually the camera).
  static void AttachAudioListener(engine::Transform* transform);
  // Takes the listener back to a root object kept across scenes.
  static void ResetAudioLisenerParent();
  // Stops every pooled source.
  static void ReleaseSources();
  // Grows the pool to at least count sources now, so that as many sounds at once (a stage's planks
  // dropping together) take pooled sources instead of making new ones mid-play.
  static void ReserveSources(int count);

  static engine::Event<AudioType, float>& VolumeChanged();
  static const std::vector<std::unique_ptr<AudioSourceCase>>& AudioSourcesPool();
  static bool IsInitialized();
  // Drops the pool, the listener, the volumes and the listeners of VolumeChanged.
  static void UnloadStatic();
};
