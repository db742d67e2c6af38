#include "engine/audio/stream_mixer.h"

#include <SDL.h>

#include <algorithm>

#include "engine/audio/audio_format.h"

namespace engine {

namespace {
constexpr int kBlockFrames = 1024;
}  // namespace

StreamMixer::StreamMixer() : block_(static_cast<size_t>(kBlockFrames) * kAudioChannels) {
  // Music and a track fading over it: adding them never grows the list under the lock.
  entries_.reserve(4);
}

void StreamMixer::Add(int voice, std::unique_ptr<WavStream> stream, bool loop, int volume, int left, int right) {
  if (!stream) return;
  std::unique_ptr<WavStream> replaced;
  std::lock_guard lock(mutex_);
  for (Entry& e : entries_) {
    if (e.voice != voice) continue;
    replaced = std::move(e.stream);
    e = Entry{voice, std::move(stream), loop, volume, left, right};
    return;
  }
  entries_.push_back(Entry{voice, std::move(stream), loop, volume, left, right});
}

void StreamMixer::Remove(int voice) {
  // Closed after the lock is let go: the audio thread does not wait on a file being closed.
  std::unique_ptr<WavStream> gone;
  std::lock_guard lock(mutex_);
  auto it = std::find_if(entries_.begin(), entries_.end(), [voice](const Entry& e) { return e.voice == voice; });
  if (it == entries_.end()) return;
  gone = std::move(it->stream);
  entries_.erase(it);
}

void StreamMixer::SetGain(int voice, int volume, int left, int right) {
  std::lock_guard lock(mutex_);
  for (Entry& e : entries_) {
    if (e.voice != voice) continue;
    e.volume = volume;
    e.left = left;
    e.right = right;
  }
}

bool StreamMixer::Has(int voice) const {
  std::lock_guard lock(mutex_);
  return std::any_of(entries_.begin(), entries_.end(), [voice](const Entry& e) { return e.voice == voice; });
}

void StreamMixer::Mix(int16_t* out, int frames) {
  std::lock_guard lock(mutex_);
  for (Entry& e : entries_) {
    for (int done = 0; done < frames;) {
      const int n = std::min(kBlockFrames, frames - done);
      e.stream->Read(block_.data(), n, e.loop);
      // Panning before volume, as the mixer's own channels apply them.
      if (e.left != 255 || e.right != 255) {
        for (int i = 0; i < n; ++i) {
          block_[2 * i] = static_cast<int16_t>(block_[2 * i] * e.left / 255);
          block_[2 * i + 1] = static_cast<int16_t>(block_[2 * i + 1] * e.right / 255);
        }
      }
      SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out + static_cast<ptrdiff_t>(done) * kAudioChannels),
                         reinterpret_cast<const Uint8*>(block_.data()), AUDIO_S16SYS,
                         static_cast<Uint32>(n * kAudioChannels * sizeof(int16_t)), e.volume);
      done += n;
    }
  }
}

}  // namespace engine
