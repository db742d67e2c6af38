#include "engine/audio/stream_mixer.h"

#include <algorithm>

#include "engine/audio/audio_format.h"

namespace engine {

namespace {

// Adds `frames` stereo frames at their gain to `out`, clipped: panning, then volume, each rounded
// towards zero as SDL_mixer's channels apply them, in one pass over the stream's own block.
void MixScaled(int16_t* out, const int16_t* in, int frames, int volume, int left, int right) {
  if (volume == 0) return;
  const bool panned = left != 255 || right != 255;
  for (int i = 0; i < frames; ++i) {
    int l = in[2 * i], r = in[2 * i + 1];
    if (panned) {
      l = l * left / 255;
      r = r * right / 255;
    }
    l = out[2 * i] + l * volume / 128;
    r = out[2 * i + 1] + r * volume / 128;
    out[2 * i] = static_cast<int16_t>(std::clamp(l, -32768, 32767));
    out[2 * i + 1] = static_cast<int16_t>(std::clamp(r, -32768, 32767));
  }
}

}  // namespace

StreamMixer::StreamMixer() {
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
      const int16_t* samples = nullptr;
      const int n = e.stream->Next(samples, frames - done, e.loop);
      if (n == 0) break;
      MixScaled(out + static_cast<ptrdiff_t>(done) * kAudioChannels, samples, n, e.volume, e.left, e.right);
      done += n;
    }
  }
}

}  // namespace engine
