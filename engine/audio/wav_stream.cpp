#include "engine/audio/wav_stream.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/audio_format.h"

namespace engine {

namespace {

constexpr int kEngineFrameBytes = static_cast<int>(sizeof(int16_t)) * kAudioChannels;
// Engine frames read ahead at once (about a second, 172 KB): one file read and one conversion per
// block rather than per device buffer.
constexpr int kBlockFrames = 44100;

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool ReadExact(SDL_RWops* f, void* out, size_t bytes) { return SDL_RWread(f, out, 1, bytes) == bytes; }

}  // namespace

std::unique_ptr<WavStream> WavStream::Open(const std::string& fullPath, std::string& error) {
  SDL_RWops* f = SDL_RWFromFile(fullPath.c_str(), "rb");
  if (!f) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<WavStream> s(new WavStream());
  s->file_ = f;
  uint8_t riff[12];
  if (!ReadExact(f, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
    error = "not a WAV file";
    return nullptr;
  }
  int channels = 0, rate = 0, bits = 0;
  bool haveFormat = false;
  for (;;) {
    uint8_t head[8];
    if (!ReadExact(f, head, sizeof head)) {
      error = "no data chunk";
      return nullptr;
    }
    const uint32_t size = Le32(head + 4);
    const int64_t next = SDL_RWtell(f) + size + (size & 1);  // chunks are padded to even sizes
    if (std::memcmp(head, "fmt ", 4) == 0) {
      uint8_t fmt[16];
      if (size < sizeof fmt || !ReadExact(f, fmt, sizeof fmt)) {
        error = "short format chunk";
        return nullptr;
      }
      const uint16_t tag = Le16(fmt);
      channels = Le16(fmt + 2);
      rate = static_cast<int>(Le32(fmt + 4));
      bits = Le16(fmt + 14);
      // 0xFFFE (extensible) is read as plain PCM only for its usual 8 and 16 bit layouts.
      if ((tag != 1 && tag != 0xFFFE) || (bits != 8 && bits != 16) || channels < 1 || channels > 2 || rate <= 0) {
        error = "not 8 or 16 bit PCM in one or two channels";
        return nullptr;
      }
      haveFormat = true;
    } else if (std::memcmp(head, "data", 4) == 0) {
      if (!haveFormat) {
        error = "data before the format chunk";
        return nullptr;
      }
      s->dataOffset_ = SDL_RWtell(f);
      s->sourceFrameBytes_ = channels * bits / 8;
      const int64_t fileEnd = SDL_RWsize(f);
      // A header that claims more than the file holds (a cut download) plays what is there.
      const int64_t bytes = std::min<int64_t>(size, fileEnd > 0 ? fileEnd - s->dataOffset_ : size);
      s->dataFrames_ = bytes / s->sourceFrameBytes_;
      break;
    }
    if (SDL_RWseek(f, next, RW_SEEK_SET) < 0) {
      error = "truncated file";
      return nullptr;
    }
  }
  if (s->dataFrames_ <= 0) {
    error = "no samples";
    return nullptr;
  }
  const SDL_AudioFormat format = bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  s->sourceSilence_ = bits == 8 ? 0x80 : 0;
  if (format == AUDIO_S16SYS && channels == kAudioChannels && rate == kAudioSampleRate) {
    s->frames_ = static_cast<int>(std::min<int64_t>(s->dataFrames_, INT32_MAX));
  } else {
    s->convert_ = SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS, kAudioChannels,
                                     kAudioSampleRate);
    if (!s->convert_) {
      error = SDL_GetError();
      return nullptr;
    }
    s->frames_ = static_cast<int>(std::min<int64_t>(s->dataFrames_ * kAudioSampleRate / rate, INT32_MAX));
    // As long as a block once converted.
    s->sourceBlockFrames_ = static_cast<int>(std::max<int64_t>(256, int64_t{kBlockFrames} * rate / kAudioSampleRate));
    s->sourceBlock_.resize(static_cast<size_t>(s->sourceBlockFrames_) * static_cast<size_t>(s->sourceFrameBytes_));
  }
  s->block_.resize(static_cast<size_t>(kBlockFrames) * kAudioChannels);
  if (!s->SeekToData()) {
    error = "cannot seek in the file";
    return nullptr;
  }
  return s;
}

WavStream::~WavStream() {
  if (convert_) SDL_FreeAudioStream(convert_);
  if (file_) SDL_RWclose(file_);
}

bool WavStream::SeekToData() {
  sourcePos_ = 0;
  return SDL_RWseek(file_, dataOffset_, RW_SEEK_SET) >= 0;
}

void WavStream::Rewind() {
  SeekToData();
  sourceEnded_ = false;
  blockFrames_ = blockPos_ = 0;
  ended_ = false;
  if (convert_) SDL_AudioStreamClear(convert_);
}

int WavStream::ReadSource(uint8_t* out, int frames) {
  const int64_t left = dataFrames_ - sourcePos_;
  if (left <= 0) return 0;
  const size_t want = static_cast<size_t>(std::min<int64_t>(frames, left));
  const size_t got = SDL_RWread(file_, out, static_cast<size_t>(sourceFrameBytes_), want);
  sourcePos_ += static_cast<int64_t>(got);
  // A read error ends the clip here rather than repeating a block.
  if (got < want) sourcePos_ = dataFrames_;
  return static_cast<int>(got);
}

void WavStream::Refill(bool loop) {
  blockPos_ = 0;
  int filled = 0;
  bool wrapped = false;
  if (!convert_) {
    while (filled < kBlockFrames) {
      const int got = ReadSource(reinterpret_cast<uint8_t*>(block_.data() + filled * kAudioChannels), kBlockFrames - filled);
      filled += got;
      if (got > 0) {
        wrapped = false;
        continue;
      }
      // At the end: start over when looping, unless the file gives nothing even from its start.
      if (!loop || wrapped || !SeekToData()) break;
      wrapped = true;
    }
  } else {
    auto* bytes = reinterpret_cast<uint8_t*>(block_.data());
    const int want = kBlockFrames * kEngineFrameBytes;
    int have = 0;
    while (have < want) {
      const int got = SDL_AudioStreamGet(convert_, bytes + have, want - have);
      if (got > 0) {
        have += got;
        continue;
      }
      if (sourceEnded_) break;
      const int read = ReadSource(sourceBlock_.data(), sourceBlockFrames_);
      if (read > 0) {
        wrapped = false;
        SDL_AudioStreamPut(convert_, sourceBlock_.data(), read * sourceFrameBytes_);
        continue;
      }
      // Looping feeds the start straight after the end, so the converter sees one unbroken signal.
      if (loop && !wrapped && SeekToData()) {
        wrapped = true;
        continue;
      }
      // The resampler holds back the clip's last source frames, and SDL's flush lets them out only
      // when a part-filled packet is waiting: one frame of silence makes one, so the tail is played.
      std::fill_n(sourceBlock_.begin(), sourceFrameBytes_, sourceSilence_);
      SDL_AudioStreamPut(convert_, sourceBlock_.data(), sourceFrameBytes_);
      SDL_AudioStreamFlush(convert_);
      sourceEnded_ = true;
    }
    filled = have / kEngineFrameBytes;
  }
  blockFrames_ = filled;
  // Only a one-shot clip's end leaves a block short.
  ended_ = filled < kBlockFrames;
}

int WavStream::Next(const int16_t*& samples, int frames, bool loop) {
  if (blockPos_ == blockFrames_) {
    if (ended_) return 0;
    Refill(loop);
  }
  const int n = std::min(frames, blockFrames_ - blockPos_);
  samples = block_.data() + static_cast<ptrdiff_t>(blockPos_) * kAudioChannels;
  blockPos_ += n;
  return n;
}

int WavStream::Read(int16_t* out, int frames, bool loop) {
  int written = 0;
  while (written < frames) {
    const int16_t* samples = nullptr;
    const int n = Next(samples, frames - written, loop);
    if (n == 0) break;
    std::copy(samples, samples + n * kAudioChannels, out + written * kAudioChannels);
    written += n;
  }
  std::fill(out + written * kAudioChannels, out + frames * kAudioChannels, int16_t{0});
  return written;
}

}  // namespace engine
