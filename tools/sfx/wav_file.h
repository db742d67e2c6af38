/*
 * Converts between interleaved 16-bit samples in a WavData and the bytes of a RIFF/WAVE file.
 * EncodeWav builds the whole image in memory and WriteWav puts it on disk, while ReadWav loads a
 * file and walks its chunks until it reaches the samples. Both directions go through the byte
 * helpers in detail, which work by shifts and so do not depend on the host's byte order.
 */
#pragma once
// Minimal 16-bit PCM WAV writing and reading with the standard library only (the synthesis tool and
// the tests that check its output share it).

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace sfx {

struct WavData {
  int sampleRate = 44100;
  int channels = 1;
  // Interleaved samples.
  std::vector<int16_t> samples;

  // A frame holds one sample per channel: 6 samples on 2 channels make 3 frames. The integer
  // division drops an incomplete last frame, and a channel count of zero or less gives 0 instead
  // of a division by zero.
  int Frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
  double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0; }
};

namespace detail {
inline void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
}  // namespace detail

// The file's bytes: RIFF header, "fmt " and "data" chunks, little endian whatever the host.
inline std::vector<uint8_t> EncodeWav(const WavData& w) {
  using namespace detail;
  const uint32_t dataBytes = static_cast<uint32_t>(w.samples.size() * 2);
  std::vector<uint8_t> b(44 + static_cast<size_t>(dataBytes));
  uint8_t* p = b.data();
  std::memcpy(p, "RIFF", 4);
  // The RIFF size does not count its own first 8 bytes: 2 samples give dataBytes 4, a size of 40
  // and a buffer of 48.
  Put32(p + 4, 36 + dataBytes);
  std::memcpy(p + 8, "WAVEfmt ", 8);
  Put32(p + 16, 16);
  Put16(p + 20, 1);  // PCM
  Put16(p + 22, static_cast<uint16_t>(w.channels));
  Put32(p + 24, static_cast<uint32_t>(w.sampleRate));
  Put32(p + 28, static_cast<uint32_t>(w.sampleRate * w.channels * 2));
  Put16(p + 32, static_cast<uint16_t>(w.channels * 2));
  Put16(p + 34, 16);
  std::memcpy(p + 36, "data", 4);
  Put32(p + 40, dataBytes);
  for (size_t i = 0; i < w.samples.size(); ++i) Put16(p + 44 + 2 * i, static_cast<uint16_t>(w.samples[i]));
  return b;
}

inline bool WriteWav(const std::string& path, const WavData& w) {
  std::vector<uint8_t> bytes = EncodeWav(w);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Reads 16-bit PCM files only; answers false for anything else.
inline bool ReadWav(const std::string& path, WavData& w) {
  using namespace detail;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return false;
  bool haveFormat = false;
  for (size_t pos = 12; pos + 8 <= b.size();) {
    const uint8_t* chunk = b.data() + pos;
    uint32_t size = Get32(chunk + 4);
    if (pos + 8 + size > b.size()) return false;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      // Offsets from chunk include its 8-byte id and size, so chunk + 22 is byte 14 of the format
      // body, the bits per sample.
      if (Get16(chunk + 8) != 1 || Get16(chunk + 22) != 16) return false;
      // The format goes into w during the walk, so a later false return can leave these two fields
      // changed and the samples old.
      w.channels = Get16(chunk + 10);
      w.sampleRate = static_cast<int>(Get32(chunk + 12));
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && haveFormat) {
      // A data chunk counts only once the format is known. An odd last byte is dropped by the
      // division.
      w.samples.resize(size / 2);
      for (size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = static_cast<int16_t>(Get16(chunk + 8 + 2 * i));
      return true;
    }
    // Chunks start on even offsets, so an odd size is followed by a pad byte: size 5 moves pos by
    // 8 + 5 + 1 = 14.
    pos += 8 + size + (size & 1);
  }
  return false;
}

}  // namespace sfx
