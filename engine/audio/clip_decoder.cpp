/*
 * Checks that the file exists, then picks a decoder by the path's lower-cased extension. WAV is
 * loaded and converted by SDL alone, while OGG goes through SDL_mixer, which decodes to the format
 * it was opened with. Both ways cut the result to whole stereo frames, copy it into the caller's
 * buffer and free the library's memory.
 */
#include "engine/audio/clip_decoder.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "engine/platform/asset_path.h"

namespace engine {

namespace {

std::string Extension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

bool DecodeWav(const std::string& full, PcmBuffer& out, std::string& error) {
  SDL_AudioSpec format;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(full.c_str(), &format, &buf, &len)) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioCVT cvt;
  int built = SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS, kAudioChannels,
                                kAudioSampleRate);
  if (built < 0) {
    error = SDL_GetError();
    SDL_FreeWAV(buf);
    return false;
  }
  // SDL converts in place, so the buffer needs room for the growth: 8-bit mono at 22050 Hz ends up
  // 8 times as long.
  std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(std::max(1, cvt.len_mult)));
  std::memcpy(work.data(), buf, len);
  SDL_FreeWAV(buf);
  size_t bytes = len;
  // A result of 0 means the data already has the engine's format and is used as loaded.
  if (built == 1) {
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (SDL_ConvertAudio(&cvt) < 0) {
      error = SDL_GetError();
      return false;
    }
    bytes = static_cast<size_t>(cvt.len_cvt);
  }
  const size_t frameBytes = sizeof(int16_t) * kAudioChannels;
  // Drops a trailing partial frame: with 4-byte frames, 10 bytes become 8, which is 4 samples.
  bytes -= bytes % frameBytes;
  out.samples.resize(bytes / sizeof(int16_t));
  std::memcpy(out.samples.data(), work.data(), bytes);
  return true;
}

bool DecodeWithMixer(const std::string& full, PcmBuffer& out, std::string& error) {
  int freq = 0, channels = 0;
  Uint16 format = 0;
  // Mix_LoadWAV converts to the open device's format, so with any other format the samples would
  // not fit PcmBuffer's fixed rate and layout.
  if (!Mix_QuerySpec(&freq, &format, &channels) || freq != kAudioSampleRate || format != AUDIO_S16SYS ||
      channels != kAudioChannels) {
    error = "the mixer is not open in the engine's format";
    return false;
  }
  Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
  if (!chunk) {
    error = Mix_GetError();
    return false;
  }
  size_t bytes = chunk->alen - chunk->alen % (sizeof(int16_t) * kAudioChannels);
  out.samples.resize(bytes / sizeof(int16_t));
  std::memcpy(out.samples.data(), chunk->abuf, bytes);
  Mix_FreeChunk(chunk);
  return true;
}

}  // namespace

bool DecodeAudioFile(const std::string& path, bool mixerOpen, PcmBuffer& out, std::string& error) {
  const std::string full = AssetPath(path);
  std::error_code ec;
  // The error_code overload reports a failed lookup as false instead of throwing.
  if (!std::filesystem::is_regular_file(full, ec)) {
    error = "file not found at " + full;
    return false;
  }
  const std::string ext = Extension(path);
  if (ext == ".wav") return DecodeWav(full, out, error);
  if (ext == ".ogg") {
    if (!mixerOpen) {
      error = "OGG needs the audio device open";
      return false;
    }
    if (!Mix_HasChunkDecoder("OGG")) {
      error = "this build of the mixer has no OGG decoder";
      return false;
    }
    return DecodeWithMixer(full, out, error);
  }
  error = "unsupported file type '" + ext + "' (use .wav or .ogg)";
  return false;
}

}  // namespace engine
