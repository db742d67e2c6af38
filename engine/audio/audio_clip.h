#pragma once
// A decoded sound shared by every source that plays it, with its pitch-shifted variants cached.

#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/pcm_buffer.h"

namespace engine {

class AudioClip {
 public:
  // Decodes a WAV file (or OGG when the mixer has a decoder); relative paths are under the assets folder.
  // Goes through the current audio engine's cache when there is one. Null, with an error log, on failure.
  static std::shared_ptr<AudioClip> Load(const std::string& path);
  // A clip read from its file as it plays instead of decoded up front: for long clips (music), whose
  // samples would otherwise stay in memory. It plays at pitch 1. Files that cannot be streamed
  // (not PCM WAV) are decoded as Load does.
  static std::shared_ptr<AudioClip> LoadStreamed(const std::string& path);
  // Decodes without any cache; `mixerOpen` allows the mixer's decoders (OGG).
  static std::shared_ptr<AudioClip> Decode(const std::string& path, bool mixerOpen);
  // A clip made in code (tests, generated sounds): interleaved stereo at kAudioSampleRate.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> interleavedStereo);

  AudioClip(std::string name, std::string path, PcmBuffer pcm);
  // A streamed clip of `frames` frames read from `streamPath`.
  AudioClip(std::string name, std::string path, std::string streamPath, int frames);

  // The file name without folder and extension.
  const std::string& Name() const { return name_; }
  const std::string& Path() const { return path_; }
  // Length in seconds at pitch 1.
  float Length() const { return static_cast<float>(Frames()) / kAudioSampleRate; }
  int Frames() const { return Streamed() ? streamFrames_ : base_->Frames(); }
  // Empty for a streamed clip.
  const PcmBuffer& Samples() const { return *base_; }
  bool Streamed() const { return !streamPath_.empty(); }
  // The file a streamed clip is read from.
  const std::string& StreamPath() const { return streamPath_; }

  // The samples to play for that pitch (quantised by QuantizePitch); resampled once, then cached.
  std::shared_ptr<const PcmBuffer> ForPitch(float pitch) const;
  // Pitch steps of 0.01 within [0.1, 4]: random pitch jitter then reuses a handful of variants.
  static float QuantizePitch(float pitch);
  int CachedPitchCount() const;
  // Decoded samples held, pitch variants included.
  size_t Bytes() const;

 private:
  static constexpr size_t kMaxPitchVariants = 16;
  std::string name_;
  std::string path_;
  std::shared_ptr<const PcmBuffer> base_;
  std::string streamPath_;
  int streamFrames_ = 0;
  mutable std::mutex mutex_;
  // Most recently used first.
  mutable std::list<std::pair<int, std::shared_ptr<const PcmBuffer>>> variants_;
};

}  // namespace engine
