#pragma once
// Plays one clip at a time. Playback position is tracked here from the unscaled frame time, so
// IsPlaying() and Time() are exact on the virtual clock; the mixer voice only produces the sound.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/curve.h"

namespace engine {

class AudioClip;

class AudioSource : public Component {
 public:
  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  // Changing the clip stops the source.
  void SetClip(std::shared_ptr<AudioClip> clip);

  float Volume() const { return volume_; }
  // Clamped to 0..1; a playing source changes at once.
  void SetVolume(float volume);
  float Pitch() const { return pitch_; }
  // Takes effect at the next Play().
  void SetPitch(float pitch) { pitch_ = pitch; }
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool PlayOnAwake() const { return playOnAwake_; }
  // When true the source starts every time it is enabled.
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  // 0: plain 2D sound; 1: positioned relative to the listener (values between mix the two).
  float SpatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float blend);
  float MaxDistance() const { return maxDistance_; }
  void SetMaxDistance(float distance);
  // Degrees: 0 pans fully towards the source's side, 360 not at all.
  float Spread() const { return spread_; }
  void SetSpread(float degrees);
  // Gain over distance / MaxDistance (clamped to 0..1); linear from 1 to 0 by default.
  const AnimationCurve& RolloffCurve() const { return rolloff_; }
  void SetRolloffCurve(AnimationCurve curve);

  // Starts the clip from its beginning (restarting it when already playing).
  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  // Position in the clip, seconds; 0 when stopped.
  float Time() const { return static_cast<float>(position_); }

  // Gain and pan as sent to the mixer, after the 3D roll-off.
  float EffectiveVolume() const;
  float EffectivePan() const;
  // Mixer voice in use, -1 when silent or stopped.
  int Voice() const { return voice_; }

  void OnEnable() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void StartVoice();
  void StopVoice();
  void PushGain();

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool playOnAwake_ = true;
  float spatialBlend_ = 0.0f;
  float maxDistance_ = 500.0f;
  float spread_ = 0.0f;
  AnimationCurve rolloff_ = AnimationCurve::Linear(0, 1, 1, 0);

  bool playing_ = false;
  bool voiceLoops_ = false;
  double position_ = 0;
  float playPitch_ = 1.0f;
  double playLength_ = 0;
  int startFrame_ = -1;
  int voice_ = -1;
};

}  // namespace engine
