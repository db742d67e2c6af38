#pragma once
// Mixes the voices that play streamed clips. The audio device's thread calls Mix for every buffer it
// fills and mixes straight from each voice's block read ahead; the main thread adds, removes and sets
// gains under a lock that Mix holds only while it mixes.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/wav_stream.h"

namespace engine {

class StreamMixer {
 public:
  StreamMixer();

  // volume 0..128 and left/right 0..255, as the mixer's channels take them.
  void Add(int voice, std::unique_ptr<WavStream> stream, bool loop, int volume, int left, int right);
  // Once this returns, Mix no longer reads the voice's stream.
  void Remove(int voice);
  void SetGain(int voice, int volume, int left, int right);
  bool Has(int voice) const;
  // Adds every voice's next `frames` frames at its gain to `out` (interleaved stereo, clipped).
  void Mix(int16_t* out, int frames);

 private:
  struct Entry {
    int voice = -1;
    std::unique_ptr<WavStream> stream;
    bool loop = false;
    int volume = 128, left = 255, right = 255;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace engine
