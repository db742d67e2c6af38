#pragma once
// Clips and temporary files for the audio tests.

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "tools/sfx/wav_file.h"

namespace audio_test {

// A stereo sine of the given length at the engine's rate.
inline std::shared_ptr<engine::AudioClip> Tone(float seconds, float hz = 440.0f, std::string name = "tone") {
  const int frames = static_cast<int>(std::lround(seconds * engine::kAudioSampleRate));
  std::vector<int16_t> s(static_cast<size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    auto v = static_cast<int16_t>(std::lround(8000 * std::sin(2 * 3.14159265358979 * hz * i / engine::kAudioSampleRate)));
    s[2 * i] = s[2 * i + 1] = v;
  }
  return engine::AudioClip::FromSamples(std::move(name), std::move(s));
}

// A folder removed with the object; unique per process and name.
class TempDir {
 public:
  explicit TempDir(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / ("screws_" + name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace audio_test
