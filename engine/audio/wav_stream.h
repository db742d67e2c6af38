#pragma once
// Reads a PCM WAV file's samples block by block as they are played, in the engine's sample format,
// so that a long clip (the music) is never held decoded in memory. A block is about a second: the
// audio thread reads and converts once a second and otherwise only mixes from the block.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_RWops;
struct _SDL_AudioStream;

namespace engine {

class WavStream {
 public:
  // Null with a reason when the file cannot be read or is not plain PCM (8 or 16 bit).
  static std::unique_ptr<WavStream> Open(const std::string& fullPath, std::string& error);
  ~WavStream();
  WavStream(const WavStream&) = delete;
  WavStream& operator=(const WavStream&) = delete;

  // Length in engine frames (at kAudioSampleRate).
  int Frames() const { return frames_; }
  // Points `samples` at the next frames (interleaved stereo) in the block read ahead, at most `frames`
  // of them, and moves past them. Fewer at a block's end; 0 once a clip that does not loop has ended.
  // Past the clip's end a looping stream goes on from its start. `loop` must stay the same per stream.
  int Next(const int16_t*& samples, int frames, bool loop);
  // Copies `frames` frames, silence after the end of a clip that does not loop. Answers the frames of
  // the clip written.
  int Read(int16_t* out, int frames, bool loop);
  void Rewind();

 private:
  WavStream() = default;
  // Raw file frames of the data chunk, at most `frames`; 0 at its end.
  int ReadSource(uint8_t* out, int frames);
  bool SeekToData();
  // Fills the block with the frames that follow; fewer (or none) only at the end of a one-shot clip.
  void Refill(bool loop);

  SDL_RWops* file_ = nullptr;
  int64_t dataOffset_ = 0;
  int64_t dataFrames_ = 0;
  int64_t sourcePos_ = 0;
  int sourceFrameBytes_ = 0;
  int frames_ = 0;
  // Set when the file is not already in the engine's format: converted as it is read.
  _SDL_AudioStream* convert_ = nullptr;
  std::vector<uint8_t> sourceBlock_;
  int sourceBlockFrames_ = 0;
  uint8_t sourceSilence_ = 0;
  bool sourceEnded_ = false;
  // Engine frames read ahead, and how many of them are filled and already played.
  std::vector<int16_t> block_;
  int blockFrames_ = 0;
  int blockPos_ = 0;
  bool ended_ = false;
};

}  // namespace engine
