/*
 * Builds clips either from decoded samples or as a file to stream, and hands out the samples for a
 * pitch. Load goes through the current engine's cache, which itself calls Decode on a miss;
 * without an engine it decodes directly. The base samples never change after construction, so the
 * mutex guards just the list of pitch variants.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/audio_engine.h"
#include "engine/audio/clip_decoder.h"
#include "engine/audio/wav_stream.h"
#include "engine/core/log.h"
#include "engine/platform/asset_path.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::string path, PcmBuffer pcm)
    : name_(std::move(name)), path_(std::move(path)), base_(std::make_shared<const PcmBuffer>(std::move(pcm))) {}

// The empty buffer keeps base_ non-null, so Samples and ForPitch need no special case for streams.
AudioClip::AudioClip(std::string name, std::string path, std::string streamPath, int frames)
    : name_(std::move(name)),
      path_(std::move(path)),
      base_(std::make_shared<const PcmBuffer>()),
      streamPath_(std::move(streamPath)),
      streamFrames_(frames) {}

std::shared_ptr<AudioClip> AudioClip::LoadStreamed(const std::string& path) {
  const std::string full = AssetPath(path);
  std::string error;
  // Opened to learn whether the file can be streamed and how many frames it has; the probe closes
  // on return, and playback opens its own stream.
  std::unique_ptr<WavStream> probe = WavStream::Open(full, error);
  if (!probe) return Load(path);
  std::string name = std::filesystem::path(path).stem().string();
  return std::make_shared<AudioClip>(std::move(name), path, full, probe->Frames());
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  if (AudioEngine* engine = AudioEngine::Current()) return engine->LoadClip(path);
  return Decode(path, false);
}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& path, bool mixerOpen) {
  PcmBuffer pcm;
  std::string error;
  if (!DecodeAudioFile(path, mixerOpen, pcm, error)) {
    Log::Error("[Audio]: cannot load clip '" + path + "': " + error);
    return nullptr;
  }
  std::string name = std::filesystem::path(path).stem().string();
  return std::make_shared<AudioClip>(std::move(name), path, std::move(pcm));
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> interleavedStereo) {
  // An odd count would end in half a frame: 5 samples become 4.
  if (interleavedStereo.size() % kAudioChannels) interleavedStereo.pop_back();
  PcmBuffer pcm;
  pcm.samples = std::move(interleavedStereo);
  return std::make_shared<AudioClip>(std::move(name), std::string(), std::move(pcm));
}

float AudioClip::QuantizePitch(float pitch) {
  // NaN would pass through clamp and has no valid integer key.
  if (!std::isfinite(pitch)) return 1.0f;
  return std::round(std::clamp(pitch, 0.1f, 4.0f) * 100.0f) / 100.0f;
}

std::shared_ptr<const PcmBuffer> AudioClip::ForPitch(float pitch) const {
  // The integer key avoids comparing floats: 1.234 becomes 1.23, then 123, and 9 is clamped to 4,
  // then 400.
  const int key = static_cast<int>(std::lround(QuantizePitch(pitch) * 100.0f));
  if (key == 100 || Streamed()) return base_;
  // Held while resampling too, so two callers cannot build the same variant twice.
  std::lock_guard lock(mutex_);
  for (auto it = variants_.begin(); it != variants_.end(); ++it) {
    if (it->first != key) continue;
    variants_.splice(variants_.begin(), variants_, it);
    return variants_.front().second;
  }
  auto made = std::make_shared<const PcmBuffer>(ResampleForPitch(*base_, key / 100.0f));
  variants_.emplace_front(key, made);
  // Drops the least recently used variant; a holder of its shared pointer can still play it.
  if (variants_.size() > kMaxPitchVariants) variants_.pop_back();
  return made;
}

size_t AudioClip::Bytes() const {
  std::lock_guard lock(mutex_);
  size_t bytes = base_->samples.capacity() * sizeof(int16_t);
  for (const auto& [key, pcm] : variants_) bytes += pcm->samples.capacity() * sizeof(int16_t);
  return bytes;
}

int AudioClip::CachedPitchCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(variants_.size());
}

}  // namespace engine
