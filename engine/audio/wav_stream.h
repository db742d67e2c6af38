#pragma once
// Reads a PCM WAV file's samples block by block as they are played, in the engine's sample format,
// so that a long clip (the music) is never held decoded in memory.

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
  // Fills `frames` interleaved stereo frames. Past the end it goes on from the start when looping,
  // else writes silence. Answers the frames of the clip written (the rest is silence).
  int Read(int16_t* out, int frames, bool loop);
  void Rewind();

 private:
  WavStream() = default;
  // Raw file frames of the data chunk, at most `frames`; 0 at its end.
  int ReadSource(uint8_t* out, int frames);
  bool SeekToData();

  SDL_RWops* file_ = nullptr;
  int64_t dataOffset_ = 0;
  int64_t dataFrames_ = 0;
  int64_t sourcePos_ = 0;
  int sourceFrameBytes_ = 0;
  int frames_ = 0;
  // Set when the file is not already in the engine's format: converted as it is read.
  _SDL_AudioStream* convert_ = nullptr;
  std::vector<uint8_t> sourceBlock_;
  bool sourceEnded_ = false;
};

}  // namespace engine
